/*
 * Shared helpers of the SQLite and Postgres result stores: serial-number arithmetic for leases,
 * mapping a chip's end onto the stored outcome fields, resend detection, a SHA-256 hash chain over
 * outcomes, and the SQL text each store runs. The SQL builders splice a SqlDialect's type names
 * and parameter mark into fixed statements, so one text serves both databases. The column order of
 * RowsSql, OutcomesSql and ReservedSql must stay in step with RowOf and ChainRowOf in the header,
 * which read cells by position. The message builders only format text for the callers to report.
 */
#include "production/store_common.h"

#include <openssl/evp.h>

namespace corvane::production {

namespace store_detail {

std::uint64_t FirstFree(const SerialRange& range, std::optional<std::uint64_t> stored) {
  // A stored next number counts only when it lies beyond the start: with start 100, stored 120
  // gives 120, while stored 50 or none gives 100.
  return stored && *stored > range.start ? *stored : range.start;
}

std::int64_t StoredNext(const SerialRange& range, std::uint64_t serial) {
  // Saturates instead of overflowing: with step 10 and serial kLargestStored - 5, the sum would
  // exceed a signed 64-bit column, so kLargestStored is stored and PastLast then ends the range
  // there.
  const std::uint64_t next =
      serial > kLargestStored - range.step ? kLargestStored : serial + range.step;
  return static_cast<std::int64_t>(next);
}

bool PastLast(const SerialRange& range, std::uint64_t serial) {
  // The last number is inclusive, and kLargestStored itself is never given out, since StoredNext
  // uses it as the saturated value.
  return (range.last && serial > *range.last) || serial >= kLargestStored;
}

std::string ResultOf(const ChipEnd& end) {
  // Void is checked first, so a voided chip reads as void even when it also passed; otherwise a
  // failure is an error only when the station itself faulted.
  if (end.voided) return kVoidResult;
  if (end.passed) return kPassResult;
  return end.stationFault ? kErrorResult : kFailResult;
}

bool SameOutcome(const ChipRow& stored, const ChipRow& sent) {
  // Compares the result and the outcome fields only; station, times started and other reservation
  // fields are not part of a resend check.
  return stored.result == sent.result && stored.finished == sent.finished &&
         stored.failedStep == sent.failedStep && stored.message == sent.message &&
         stored.failureKind == sent.failureKind && stored.failureAddress == sent.failureAddress &&
         stored.expected == sent.expected && stored.found == sent.found &&
         stored.signature == sent.signature && stored.chipCrc32 == sent.chipCrc32;
}

// Writes the same fields SameOutcome compares and leaves the reservation fields as they were, so a
// filled row can be checked against the stored one.
void FillOutcome(ChipRow& row, const ChipEnd& end) {
  row.result = ResultOf(end);
  row.finished = end.finished;
  row.failedStep = end.failedStep;
  row.message = end.message;
  row.failureKind = end.failureKind;
  row.failureAddress = end.failureAddress;
  row.expected = end.expected;
  row.found = end.found;
  row.signature = end.signature;
  row.chipCrc32 = end.chipCrc32;
}

std::string NotReserved(std::uint64_t serial) {
  return "chip " + std::to_string(serial) + " is not reserved";
}

std::string OtherOutcome(std::uint64_t serial, const std::string& stored) {
  return "chip " + std::to_string(serial) + " already has another outcome (" + stored + ")";
}

std::vector<std::uint64_t> LeaseNumbers(const SerialRange& range, std::uint64_t first, int count) {
  std::vector<std::uint64_t> numbers;
  // A first number already past the range yields no numbers; otherwise the first is always
  // included and NextInRange supplies the rest until `count` or the range's end.
  if (PastLast(range, first)) return numbers;
  numbers.push_back(first);
  while (static_cast<int>(numbers.size()) < count) {
    const auto next = NextInRange(range, numbers.back());
    if (!next) break;
    numbers.push_back(*next);
  }
  return numbers;
}

std::string Sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // SHA-256 sets `size` to 32, so the hex text is 64 characters.
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    // High nibble first: byte 0xAB becomes "ab".
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xF];
  }
  return hex;
}

// Each field is written as length, colon, text, semicolon, so "ab" becomes "2:ab;" and a split
// such as "a" and "b" cannot give the same bytes. The previous link comes first, so altering any
// earlier outcome changes every later hash. The field order must not change, or stored hashes no
// longer match.
std::string ChainHash(const std::string& previous, const ChipRow& row) {
  std::string bytes;
  const auto field = [&bytes](const std::string& text) {
    bytes += std::to_string(text.size()) + ':' + text + ';';
  };
  field(previous);
  field(row.job);
  field(std::to_string(row.serial));
  field(row.result);
  for (const std::string* text :
       {&row.station, &row.device, &row.imageCrc32, &row.started, &row.finished, &row.failedStep,
        &row.message, &row.jobSha256, &row.program, &row.version, &row.operatorName,
        &row.failureKind, &row.expected, &row.found, &row.signature, &row.chipCrc32}) {
    field(*text);
  }
  // Booleans and the optional address are given fixed text; an absent address is empty and so
  // differs from address 0.
  field(row.simulated ? "1" : "0");
  field(row.failureAddress ? std::to_string(*row.failureAddress) : std::string());
  return Sha256Hex(bytes);
}

namespace {
std::string InitCommand(const std::string& name) {
  return "run `corvane_prog --batch --results " + name + " --init-results` (an engineer's step)";
}
}  // namespace

std::string SchemaMissing(const std::string& name) {
  return "no tables of this program yet: " + InitCommand(name);
}

std::string SchemaOld(const std::string& name, int version) {
  return "tables of version " + std::to_string(version) + ", this program writes version " +
         std::to_string(kStoreSchemaVersion) + ": " + InitCommand(name);
}

std::string SchemaNewer(const std::string&, int version) {
  return "tables of version " + std::to_string(version) + ", newer than this program's " +
         std::to_string(kStoreSchemaVersion) + ": use the program that wrote them";
}

namespace {

// A chip's row after its number and result; absent parts (no outcome yet) read as empty.
constexpr const char* kRowTail =
    "COALESCE(r.station, ''), COALESCE(r.device, ''), COALESCE(r.image_crc32, ''), "
    "COALESCE(r.started, ''), COALESCE(o.finished, ''), COALESCE(o.failed_step, ''), "
    "COALESCE(o.message, ''), COALESCE(r.job_sha256, ''), COALESCE(r.program, ''), "
    "COALESCE(r.version, ''), COALESCE(r.operator, ''), COALESCE(r.simulated, false), "
    "COALESCE(o.failure_kind, ''), o.failure_address, COALESCE(o.expected, ''), "
    "COALESCE(o.found, ''), COALESCE(o.signature, ''), COALESCE(o.chip_crc32, '')";
// A LEFT JOIN keeps reserved chips without an outcome; their outcome columns are NULL, which
// kRowTail's COALESCE turns into empty text.
constexpr const char* kChipJoin =
    " FROM reservations r LEFT JOIN outcomes o ON o.job = r.job AND o.serial = r.serial";

// Parameter `n` as the dialect names it.
std::string Mark(const SqlDialect& dialect, int n) {
  return dialect.mark + std::to_string(n);
}

// `text` with each @N (N one digit) named as the dialect's parameter N.
std::string Marked(const SqlDialect& dialect, std::string_view text) {
  std::string sql;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '@' && i + 1 < text.size()) {
      sql += Mark(dialect, text[++i] - '0');
    } else {
      sql += text[i];
    }
  }
  return sql;
}

}  // namespace

// outcomes keeps one row per job and number through its UNIQUE key, and its foreign key refuses an
// outcome whose number was never reserved; the view shows 'reserved' for chips with no outcome
// yet.
std::string SchemaSql(const SqlDialect& d) {
  // {key}, {integer} and {boolean} stand for the dialect's types.
  std::string sql = R"sql(
CREATE TABLE schema_version (version INTEGER NOT NULL);
CREATE TABLE reservations (
  id {key},
  job TEXT NOT NULL,
  serial {integer} NOT NULL,
  station TEXT NOT NULL,
  device TEXT NOT NULL,
  image_crc32 TEXT NOT NULL,
  started TEXT NOT NULL,
  job_sha256 TEXT NOT NULL,
  program TEXT NOT NULL,
  version TEXT NOT NULL,
  operator TEXT NOT NULL,
  simulated {boolean} NOT NULL,
  UNIQUE (job, serial)
);
CREATE TABLE outcomes (
  id {key},
  job TEXT NOT NULL,
  serial {integer} NOT NULL,
  result TEXT NOT NULL CHECK (result IN ('pass', 'fail', 'error', 'void')),
  finished TEXT NOT NULL,
  failed_step TEXT NOT NULL,
  message TEXT NOT NULL,
  failure_kind TEXT NOT NULL,
  failure_address {integer},
  expected TEXT NOT NULL,
  found TEXT NOT NULL,
  signature TEXT NOT NULL,
  chip_crc32 TEXT NOT NULL,
  previous_hash TEXT NOT NULL,
  record_hash TEXT NOT NULL,
  UNIQUE (job, serial),
  FOREIGN KEY (job, serial) REFERENCES reservations (job, serial)
);
CREATE VIEW chips AS
  SELECT r.id AS id, r.job, r.serial, COALESCE(o.result, 'reserved') AS result, r.station,
         r.device, r.image_crc32, r.started, o.finished, o.failed_step, o.message, r.job_sha256,
         r.program, r.version, r.operator, r.simulated, o.failure_kind, o.failure_address,
         o.expected, o.found, o.signature, o.chip_crc32, o.record_hash
  FROM reservations r LEFT JOIN outcomes o ON o.job = r.job AND o.serial = r.serial;
)sql";
  for (const auto& [token, type] : {std::pair<std::string_view, const char*>{"{key}", d.key},
                                    {"{integer}", d.integer},
                                    {"{boolean}", d.boolean}}) {
    // Search resumes where the replacement was put, which works because no type name contains a
    // brace.
    for (std::size_t at = sql.find(token); at != std::string::npos; at = sql.find(token, at)) {
      sql.replace(at, token.size(), type);
    }
  }
  return sql;
}

std::string RowsSql() {
  // Columns 0 to 20 are the positions RowOf reads.
  return std::string("SELECT r.serial, COALESCE(o.result, 'reserved'), r.job, ") + kRowTail +
         kChipJoin + " ORDER BY r.id";
}

std::string OutcomesSql(const SqlDialect& d) {
  // The same parameter @1 appears twice, so an empty job name matches every job; ordering by job
  // then id gives each job's chain in link order, and the extra id and hashes land at columns 21
  // to 23 for ChainRowOf.
  return std::string("SELECT o.serial, o.result, o.job, ") + kRowTail +
         Marked(d,
                ", o.id, o.previous_hash, o.record_hash FROM outcomes o "
                "LEFT JOIN reservations r ON r.job = o.job AND r.serial = o.serial "
                "WHERE @1 = '' OR o.job = @1 ORDER BY o.job, o.id");
}

std::string ReservedSql(const SqlDialect& d) {
  // An empty result here means reserved with no outcome, which KnownOutcome takes as "insert it".
  return std::string("SELECT r.serial, COALESCE(o.result, ''), r.job, ") + kRowTail + kChipJoin +
         Marked(d, " WHERE r.job = @1 AND r.serial = @2");
}

std::string LastHashSql(const SqlDialect& d) {
  // The highest id of the job is its newest link; no row comes back when the job has no outcome
  // yet.
  return Marked(d, "SELECT record_hash FROM outcomes WHERE job = @1 ORDER BY id DESC LIMIT 1");
}

std::string InsertOutcomeSql(const SqlDialect& d) {
  std::string values;
  // Parameter 8, the failure address, arrives as text: NULLIF turns empty text into NULL before
  // the cast, so Postgres gets CAST(NULLIF($8, '') AS BIGINT).
  for (int n = 1; n <= 14; ++n) {
    const std::string mark = Mark(d, n);
    values += (n > 1 ? ", " : "") +
              (n == 8 ? "CAST(NULLIF(" + mark + ", '') AS " + d.integer + ")" : mark);
  }
  return "INSERT INTO outcomes (job, serial, result, finished, failed_step, message, "
         "failure_kind, failure_address, expected, found, signature, chip_crc32, previous_hash, "
         "record_hash) VALUES (" +
         values + ")";
}

std::string HighestSql(const SqlDialect& d) {
  // MAX gives NULL when the job has no reservations.
  return Marked(d, "SELECT MAX(serial) FROM reservations WHERE job = @1");
}

std::string TotalsSql(const SqlDialect& d) {
  // Counting through the view puts chips without an outcome under 'reserved'.
  return Marked(d, "SELECT result, COUNT(*) FROM chips WHERE job = @1 GROUP BY result");
}

std::string MoveVersion1Sql() {
  // Ids are copied so reservation order survives the move; fields version 1 lacked are filled with
  // empty text and false.
  return "INSERT INTO reservations (id, job, serial, station, device, image_crc32, started, "
         "job_sha256, program, version, operator, simulated) "
         "SELECT id, job, serial, station, device, image_crc32, started, '', '', '', '', false "
         "FROM chips_version1 ORDER BY id";
}

// Each call sets the matching total rather than adding to it, and a word matching no result is
// ignored; TotalsSql gives one row per result word.
void CountResult(StoreTotals& totals, const std::string& result, long long count) {
  if (result == kPassResult) totals.passed = count;
  if (result == kFailResult) totals.failed = count;
  if (result == kReservedResult) totals.reserved = count;
  if (result == kErrorResult) totals.errors = count;
  if (result == kVoidResult) totals.voided = count;
}

std::string AtVersion(const std::string& name, int version) {
  return "results store " + name + " is at version " + std::to_string(version);
}

std::string Upgraded(const std::string& name, int from, std::size_t moved) {
  // A move from version 1 reports the chips moved; any other starting version reports newly
  // created tables.
  return from == 1
             ? "results store " + name + ": " + std::to_string(moved) +
                   " chips moved from version 1 to version " + std::to_string(kStoreSchemaVersion)
             : "results store " + name + ": tables of version " +
                   std::to_string(kStoreSchemaVersion) + " created";
}

ChipEnd Version1End(const std::string& result, std::string finished, std::string failedStep,
                    std::string message) {
  ChipEnd end;
  // Only the pass and error words carry over; any other word leaves both false, which ResultOf
  // reads as fail, and voided keeps its default.
  end.passed = result == kPassResult;
  end.stationFault = result == kErrorResult;
  end.finished = std::move(finished);
  end.failedStep = std::move(failedStep);
  end.message = std::move(message);
  return end;
}

std::optional<Written> KnownOutcome(const ChipRow& stored, const ChipRow& sent,
                                    std::uint64_t serial) {
  // Empty stored result: nothing stored yet, so the caller inserts. The same outcome again gives a
  // default Written; a different one gives the refusal text with its flag set.
  if (stored.result.empty()) return std::nullopt;
  if (SameOutcome(stored, sent)) return Written{};
  return Written{OtherOutcome(serial, stored.result), true};
}

Reservation StoppedReservation() {
  Reservation stopped{std::nullopt, {}, false, "stopped"};
  stopped.stopped = true;
  return stopped;
}

std::string AddressOf(const ChipRow& row) {
  // The same text form ChainHash hashes and InsertOutcomeSql's parameter 8 expects.
  return row.failureAddress ? std::to_string(*row.failureAddress) : std::string();
}

}  // namespace store_detail

}  // namespace corvane::production
