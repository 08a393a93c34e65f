#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "production/results_store.h"

// What the two database stores share; not for use outside them.
namespace corvane::production::store_detail {

// The number to give now when the table says `stored` is next (none: the range is new).
std::uint64_t FirstFree(const SerialRange& range, std::optional<std::uint64_t> stored);
// The stored next number after `serial`, kept inside what a signed 64-bit column holds.
std::int64_t StoredNext(const SerialRange& range, std::uint64_t serial);
bool PastLast(const SerialRange& range, std::uint64_t serial);

// The result column's word for an outcome.
std::string ResultOf(const ChipEnd& end);
// Whether `stored`, a number's outcome in the store, is the one `sent` carries (a resend).
bool SameOutcome(const ChipRow& stored, const ChipRow& sent);
// A reserved chip's row given the outcome `end`.
void FillOutcome(ChipRow& row, const ChipEnd& end);
// The numbers a lease of `count` takes from `first` on, fewer at the range's end.
std::vector<std::uint64_t> LeaseNumbers(const SerialRange& range, std::uint64_t first, int count);

// Why an outcome is refused: its number was never reserved, or has another outcome.
std::string NotReserved(std::uint64_t serial);
std::string OtherOutcome(std::uint64_t serial, const std::string& stored);

// The chain link of one outcome: SHA-256 (hex) over the previous link and every field of the
// chip's row, each length-prefixed so that no two rows read alike.
std::string ChainHash(const std::string& previous, const ChipRow& row);
// SHA-256 of `bytes`, in lower-case hex.
std::string Sha256Hex(const std::string& bytes);

// Why a station cannot use a store whose tables are not this program's, and what to run.
std::string SchemaMissing(const std::string& name);
std::string SchemaOld(const std::string& name, int version);
std::string SchemaNewer(const std::string& name, int version);

// Waits on a store give up when this says so (a stop of the run).
struct StopCheck {
  const std::function<bool()>* stop = nullptr;
  bool operator()() const { return stop != nullptr && *stop && (*stop)(); }
};

StoreOpening OpenSqliteStore(const std::string& path, const std::string& name,
                             const StoreOptions& options);
StoreOpening OpenPostgresStore(const std::string& uri, const std::string& name,
                               const StoreOptions& options);

}  // namespace corvane::production::store_detail
