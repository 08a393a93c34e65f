#pragma once

#include <cstdint>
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
  std::string message;  // the failure's own words, in the store's language
  bool stationFault = false;  // recorded as error, not fail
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
  std::optional<std::uint64_t> serial;
  bool exhausted = false;  // past the range's last number
  std::string error;       // the store's reason, when neither
};

struct StoreTotals {
  long long passed = 0;
  long long failed = 0;
  long long reserved = 0;
  long long errors = 0;
  long long voided = 0;
};

// Where chips are numbered and recorded; shared by every station of a line. Each call is its
// own transaction, so a number once reserved is never given again, whoever else reserves.
// Errors come back as one line of the store's own reason.
class ResultsStore {
 public:
  virtual ~ResultsStore() = default;

  // The store as the user named it, without a password.
  virtual const std::string& Name() const = 0;
  // Takes the range's next number and writes the chip's row as reserved.
  virtual Reservation Reserve(const SerialRange& range, const ChipStart& chip) = 0;
  // The chip's outcome into its reserved row; an error line, or empty.
  virtual std::string Record(const std::string& job, std::uint64_t serial, const ChipEnd& end) = 0;
  // The number Reserve would give now; nullopt past last, or on an error (set).
  virtual std::optional<std::uint64_t> Peek(const SerialRange& range, std::string& error) = 0;
  virtual std::optional<StoreTotals> Totals(const std::string& job, std::string& error) = 0;
  // Every chip of every job, in the order they were reserved.
  virtual std::optional<std::vector<ChipRow>> Rows(std::string& error) = 0;
};

struct StoreOptions {
  // How long SQLite waits for another station's transaction before it calls the store locked.
  int busyTimeoutMs = 5000;
  // Off for reading an existing store (an export): a missing SQLite file is an error, not a new one.
  bool createIfMissing = true;
};

struct StoreOpening {
  std::unique_ptr<ResultsStore> store;
  std::string error;  // names the store and the reason, when store is empty
};

// `sqlite:PATH` (`sqlite:~/...` in the home folder), `postgresql://...` or `postgres://...`, or
// empty for the default file. Opens or creates the tables.
StoreOpening OpenResultsStore(const std::string& uri, StoreOptions options = {});
// sqlite: and the file in the user's data folder ($XDG_DATA_HOME, else ~/.local/share).
std::string DefaultStoreUri();
// The URI without a password, for messages.
std::string StoreNameOf(const std::string& uri);

// Every row to a CSV file with a header line; an error line, or empty.
std::string ExportCsv(ResultsStore& store, const std::string& path);
std::string CsvText(const std::vector<ChipRow>& rows);

// The next number after `current` in the range, or nullopt past its last (or past 64 bits).
std::optional<std::uint64_t> NextInRange(const SerialRange& range, std::uint64_t current);

}  // namespace corvane::production
