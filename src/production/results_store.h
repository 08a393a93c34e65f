#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane::production {

// A chip's row while it runs and after.
inline constexpr const char* kReservedResult = "reserved";
inline constexpr const char* kPassResult = "pass";
inline constexpr const char* kFailResult = "fail";
// The station failed (port, link, time-out, store), not the chip: no chip is charged with it.
inline constexpr const char* kErrorResult = "error";
// A leased number the station never used; never given again.
inline constexpr const char* kVoidResult = "void";

// The numbers a job hands out: start, start + step, ... up to last.
struct SerialRange {
  std::string job;
  std::uint64_t start = 1;
  std::uint64_t step = 1;
  std::optional<std::uint64_t> last;
};

// What is known of a chip before it is touched.
struct ChipStart {
  std::string station;  // host name and port
  std::string device;
  std::string imageCrc32;
  std::string started;  // ISO 8601, UTC
  // What traces the chip back to how it was made.
  std::string jobSha256;  // of the job file's bytes
  std::string program;    // corvane_prog, corvane_prog_at29c256, ...
  std::string version;
  std::string operatorName;
  bool simulated = false;
};

// What became of it.
struct ChipEnd {
  bool passed = false;
  std::string finished;
  std::string failedStep;
  std::string message;        // the failure's own words, in the store's language
  bool stationFault = false;  // recorded as error, not fail
  bool voided = false;        // a leased number never used: recorded as void
  // The failure value, where known (the stable kind names of --json).
  std::string failureKind;
  std::optional<std::uint32_t> failureAddress;
  std::string expected;
  std::string found;
  // What the chip itself proved.
  std::string signature;  // as read, e.g. "1E 51 FF"
  std::string chipCrc32;  // of the bytes proven on the chip, serial number included
};

// One row of the table chips.
struct ChipRow {
  std::uint64_t serial = 0;
  std::string result;
  std::string job;
  std::string station;
  std::string device;
  std::string imageCrc32;
  std::string started;
  std::string finished;
  std::string failedStep;
  std::string message;
  std::string jobSha256;
  std::string program;
  std::string version;
  std::string operatorName;
  bool simulated = false;
  std::string failureKind;
  std::optional<std::uint32_t> failureAddress;
  std::string expected;
  std::string found;
  std::string signature;
  std::string chipCrc32;
};

struct Reservation {
  std::optional<std::uint64_t> serial;  // the first of `serials`
  std::vector<std::uint64_t> serials;   // every number taken, in order (a lease's several)
  bool exhausted = false;               // past the range's last number
  std::string error;                    // the store's reason, when neither
  bool stopped = false;                 // the run was stopped before a number was taken
  // The store could not be reached or was held (a server gone, a file locked, a disk full):
  // worth asking again later.
  bool unreachable = false;
};

// What became of an outcome sent to the store.
struct Written {
  std::string error;  // empty: the store holds it (sent now, or the same outcome before)
  // The store will never take it (a different outcome for the number, a number never
  // reserved): no retry can help.
  bool refused = false;
};

struct StoreTotals {
  long long passed = 0;
  long long failed = 0;
  long long reserved = 0;
  long long errors = 0;
  long long voided = 0;
};

// One outcome as the chain holds it: the chip's whole row, its link to the job's previous
// outcome and its own.
struct ChainRow {
  std::int64_t id = 0;  // the outcome's, in the order the store gave them
  ChipRow chip;
  std::string previous;
  std::string hash;
};

// What a walk of the chains found.
struct ChainVerdict {
  bool whole = true;
  std::string firstBreak;  // names the first row changed, deleted or inserted, when not whole
  std::size_t outcomes = 0;
  // Each job's last link, for an auditor to keep: a later walk must still end on it.
  std::vector<std::pair<std::string, std::string>> lastHashes;
};
ChainVerdict VerifyChain(const std::vector<ChainRow>& rows);

// Where chips are numbered and recorded; shared by every station of a line. Each call is its
// own transaction, so a number once reserved is never given again, whoever else reserves.
// Errors come back as one line of the store's own reason.
class ResultsStore {
 public:
  virtual ~ResultsStore() = default;

  // The store as the user named it, without a password.
  virtual const std::string& Name() const = 0;
  // Takes the range's next `count` numbers (fewer at the range's end) in one transaction and
  // writes each a reservation row.
  virtual Reservation Lease(const SerialRange& range, const ChipStart& chip, int count) = 0;
  // Takes the range's next number and writes the chip's row as reserved.
  Reservation Reserve(const SerialRange& range, const ChipStart& chip) {
    return Lease(range, chip, 1);
  }
  // The chip's outcome for its reserved number. The same outcome sent again (a resend after a
  // crash between the store's commit and the spool's) is taken as delivered.
  virtual Written Write(const std::string& job, std::uint64_t serial, const ChipEnd& end) = 0;
  // Write's error line, or empty.
  std::string Record(const std::string& job, std::uint64_t serial, const ChipEnd& end) {
    return Write(job, serial, end).error;
  }
  // The number Reserve would give now; nullopt past last, or on an error (set).
  virtual std::optional<std::uint64_t> Peek(const SerialRange& range, std::string& error) = 0;
  virtual std::optional<StoreTotals> Totals(const std::string& job, std::string& error) = 0;
  // Every chip of every job, in the order they were reserved.
  virtual std::optional<std::vector<ChipRow>> Rows(std::string& error) = 0;
  // The outcomes of one job (every job when empty), job by job in the order the store gave them.
  virtual std::optional<std::vector<ChainRow>> Outcomes(const std::string& job,
                                                        std::string& error) = 0;
};

struct StoreOptions {
  // How long SQLite waits for another station's transaction before it calls the store locked.
  int busyTimeoutMs = 5000;
  // Off for reading an existing store (an export): a missing SQLite file is an error, not a new
  // one.
  bool createIfMissing = true;
  // --init-results: create the tables, or bring an older schema to this one. Stations never do
  // on a server; a SQLite file that does not exist yet is made whole by the station that opens it.
  bool initialize = false;
  // A server that does not answer, a lock or a statement held by another, end in these.
  int connectTimeoutS = 5;
  int lockTimeoutMs = 10000;
  int statementTimeoutMs = 30000;
  // Asked while a station waits on the store: true gives the wait up.
  std::function<bool()> stopRequested = nullptr;
};

struct StoreOpening {
  std::unique_ptr<ResultsStore> store;
  std::string error;  // names the store and the reason, when store is empty
  std::string done;   // with initialize: what was done to the schema
};

// The version of the tables this program reads and writes; a store's own is in schema_version.
inline constexpr int kStoreSchemaVersion = 2;

// `sqlite:PATH` (`sqlite:~/...` in the home folder), `postgresql://...` or `postgres://...`, or
// empty for the default file. Opens or creates the tables.
StoreOpening OpenResultsStore(const std::string& uri, StoreOptions options = {});
// sqlite: and the file in the user's data folder ($XDG_DATA_HOME, else ~/.local/share).
std::string DefaultStoreUri();
// The URI without a password, for messages.
std::string StoreNameOf(const std::string& uri);
// `text` with every password in it masked: a URI's user:PASSWORD@, ?password=, password=.
std::string MaskSecrets(const std::string& text);
// The environment variable a gang hands its stations' store in, off their command lines.
inline constexpr const char* kResultsUriVariable = "CORVANE_RESULTS_URI";

// Every row to a CSV file with a header line; an error line, or empty.
std::string ExportCsv(ResultsStore& store, const std::string& path);
std::string CsvText(const std::vector<ChipRow>& rows);

// The next number after `current` in the range, or nullopt past its last (or past 64 bits).
std::optional<std::uint64_t> NextInRange(const SerialRange& range, std::uint64_t current);

}  // namespace corvane::production
