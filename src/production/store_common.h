#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "production/results_store.h"

// What the two database stores share; not for use outside them.
namespace corvane::production::store_detail {

// The largest number a signed 64-bit column holds.
inline constexpr std::uint64_t kLargestStored = std::numeric_limits<std::int64_t>::max();

// Where the two stores' SQL differs: column types and how a statement names its parameters.
struct SqlDialect {
  const char* key;      // an id given in order by the store
  const char* integer;  // 64 bits
  const char* boolean;
  char mark;  // parameter N is markN
};
inline constexpr SqlDialect kSqliteDialect{"INTEGER PRIMARY KEY AUTOINCREMENT", "INTEGER",
                                           "INTEGER", '?'};
inline constexpr SqlDialect kPostgresDialect{"BIGSERIAL PRIMARY KEY", "BIGINT", "BOOLEAN", '$'};

// Reservations and outcomes apart, a second outcome for a number refused by the key, and the view
// chips as one row per chip; without what a dialect adds (SQLite's triggers).
std::string SchemaSql(const SqlDialect& dialect);
// Every chip in the order reserved, as RowOf reads it.
std::string RowsSql();
// The outcomes of job $1 (every job when empty), job by job in the order given, as ChainRowOf
// reads them.
std::string OutcomesSql(const SqlDialect& dialect);
// The reserved chip of job $1 and number $2 with its outcome's fields, result empty when none.
std::string ReservedSql(const SqlDialect& dialect);
// The last link of job $1's chain.
std::string LastHashSql(const SqlDialect& dialect);
// An outcome row: job, serial, then the row's outcome fields in ChipRow's order (the failure
// address as text, empty for none), the previous link and its own ($1 to $14).
std::string InsertOutcomeSql(const SqlDialect& dialect);
// The job $1's highest reserved number, void and killed stations' included.
std::string HighestSql(const SqlDialect& dialect);
// Per result, how many chips job $1 has.
std::string TotalsSql(const SqlDialect& dialect);
// The reservations of version 1's one table, renamed chips_version1, with their ids.
std::string MoveVersion1Sql();

// The row of a select of RowsSql's columns: `cells` reads column N as Text, Integer, Null and
// Flag (a boolean column).
template <typename Cells>
ChipRow RowOf(const Cells& cells) {
  ChipRow chip;
  chip.serial = static_cast<std::uint64_t>(cells.Integer(0));
  chip.result = cells.Text(1);
  chip.job = cells.Text(2);
  chip.station = cells.Text(3);
  chip.device = cells.Text(4);
  chip.imageCrc32 = cells.Text(5);
  chip.started = cells.Text(6);
  chip.finished = cells.Text(7);
  chip.failedStep = cells.Text(8);
  chip.message = cells.Text(9);
  chip.jobSha256 = cells.Text(10);
  chip.program = cells.Text(11);
  chip.version = cells.Text(12);
  chip.operatorName = cells.Text(13);
  chip.simulated = cells.Flag(14);
  chip.failureKind = cells.Text(15);
  if (!cells.Null(16)) chip.failureAddress = static_cast<std::uint32_t>(cells.Integer(16));
  chip.expected = cells.Text(17);
  chip.found = cells.Text(18);
  chip.signature = cells.Text(19);
  chip.chipCrc32 = cells.Text(20);
  return chip;
}
// The row of a select of OutcomesSql's columns.
template <typename Cells>
ChainRow ChainRowOf(const Cells& cells) {
  ChainRow row;
  row.chip = RowOf(cells);
  row.id = cells.Integer(21);
  row.previous = cells.Text(22);
  row.hash = cells.Text(23);
  return row;
}

// A count of `result` chips added to the totals.
void CountResult(StoreTotals& totals, const std::string& result, long long count);
// What opening a store did to its schema.
std::string AtVersion(const std::string& name, int version);
std::string Upgraded(const std::string& name, int from, std::size_t moved);
// A version 1 chip's outcome.
ChipEnd Version1End(const std::string& result, std::string finished, std::string failedStep,
                    std::string message);
// What a number's stored outcome (empty result: none yet) makes of `sent`: nullopt, insert it;
// else delivered (the same, sent again) or refused (another).
std::optional<Written> KnownOutcome(const ChipRow& stored, const ChipRow& sent,
                                    std::uint64_t serial);
// The answer to a lease asked for after the run was stopped.
Reservation StoppedReservation();
// The address column's text: empty for none.
std::string AddressOf(const ChipRow& row);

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
