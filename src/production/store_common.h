#pragma once

#include <memory>
#include <string>

#include "production/results_store.h"

// What the two database stores share; not for use outside them.
namespace corvane::production::store_detail {

// The number to give now when the table says `stored` is next (none: the range is new).
std::uint64_t FirstFree(const SerialRange& range, std::optional<std::uint64_t> stored);
// The stored next number after `serial`, kept inside what a signed 64-bit column holds.
std::int64_t StoredNext(const SerialRange& range, std::uint64_t serial);
bool PastLast(const SerialRange& range, std::uint64_t serial);

StoreOpening OpenSqliteStore(const std::string& path, const std::string& name,
                             const StoreOptions& options);
StoreOpening OpenPostgresStore(const std::string& uri, const std::string& name);

}  // namespace corvane::production::store_detail
