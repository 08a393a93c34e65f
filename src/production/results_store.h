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
};

// What became of it.
struct ChipEnd {
  bool passed = false;
  std::string finished;
  std::string failedStep;
  std::string message;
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
};

struct StoreOpening {
  std::unique_ptr<ResultsStore> store;
  std::string error;  // names the store and the reason, when store is empty
};

// `sqlite:PATH`, `postgresql://...` or `postgres://...`, or empty for the default file. Opens
// or creates the tables.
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
