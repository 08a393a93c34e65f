#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "data/program_file.h"
#include "production/store_common.h"

namespace corvane::production::store_detail {

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS serial_ranges (
  job TEXT PRIMARY KEY,
  next_serial INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS chips (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  job TEXT NOT NULL,
  serial INTEGER NOT NULL,
  result TEXT NOT NULL CHECK (result IN ('reserved', 'pass', 'fail')),
  station TEXT NOT NULL,
  device TEXT NOT NULL,
  image_crc32 TEXT NOT NULL,
  started TEXT NOT NULL,
  finished TEXT,
  failed_step TEXT,
  message TEXT,
  UNIQUE (job, serial)
);
)sql";

// One prepared statement, finalized on every path.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return statement_ != nullptr; }
  Statement& Bind(int index, const std::string& text) {
    sqlite3_bind_text(statement_, index, text.c_str(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
    return *this;
  }
  int Step() { return sqlite3_step(statement_); }
  std::int64_t Integer(int column) { return sqlite3_column_int64(statement_, column); }
  std::string Text(int column) {
    const auto* text = sqlite3_column_text(statement_, column);
    return text == nullptr ? std::string() : reinterpret_cast<const char*>(text);
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

class SqliteStore : public ResultsStore {
 public:
  SqliteStore(sqlite3* db, std::string name) : db_(db), name_(std::move(name)) {}
  ~SqliteStore() override { sqlite3_close(db_); }

  const std::string& Name() const override { return name_; }

  // Opens the schema in a write transaction, so that stations starting together create it once.
  std::string Prepare(const StoreOptions& options) {
    sqlite3_busy_timeout(db_, options.busyTimeoutMs);
    if (std::string error = SwitchToWal(options.busyTimeoutMs); !error.empty()) return error;
    if (!Exec("BEGIN IMMEDIATE")) return Reason();
    if (!Exec(kSchema)) return Abandon();
    if (!Exec("COMMIT")) return Abandon();
    return {};
  }

  Reservation Reserve(const SerialRange& range, const ChipStart& chip) override {
    if (!Exec("BEGIN IMMEDIATE")) return Reservation{std::nullopt, false, Reason()};
    std::optional<std::uint64_t> stored;
    std::string error;
    if (!StoredNextOf(range.job, stored, error)) return Reservation{std::nullopt, false, Abandon()};
    const std::uint64_t serial = FirstFree(range, stored);
    if (PastLast(range, serial)) {
      Exec("ROLLBACK");
      return Reservation{std::nullopt, true, {}};
    }
    Statement insert(db_,
                     "INSERT INTO chips (job, serial, result, station, device, image_crc32, "
                     "started) VALUES (?1, ?2, 'reserved', ?3, ?4, ?5, ?6)");
    Statement next(db_,
                   "INSERT INTO serial_ranges (job, next_serial) VALUES (?1, ?2) "
                   "ON CONFLICT (job) DO UPDATE SET next_serial = excluded.next_serial");
    if (!insert.Ok() || !next.Ok()) return Reservation{std::nullopt, false, Abandon()};
    insert.Bind(1, range.job).Bind(2, static_cast<std::int64_t>(serial)).Bind(3, chip.station);
    insert.Bind(4, chip.device).Bind(5, chip.imageCrc32).Bind(6, chip.started);
    next.Bind(1, range.job).Bind(2, StoredNext(range, serial));
    if (insert.Step() != SQLITE_DONE || next.Step() != SQLITE_DONE || !Exec("COMMIT")) {
      return Reservation{std::nullopt, false, Abandon()};
    }
    return Reservation{serial, false, {}};
  }

  std::string Record(const std::string& job, std::uint64_t serial, const ChipEnd& end) override {
    Statement update(db_,
                     "UPDATE chips SET result = ?1, finished = ?2, failed_step = ?3, message = ?4 "
                     "WHERE job = ?5 AND serial = ?6 AND result = 'reserved'");
    if (!update.Ok()) return Reason();
    update.Bind(1, std::string(end.passed ? kPassResult : kFailResult)).Bind(2, end.finished);
    update.Bind(3, end.failedStep).Bind(4, end.message).Bind(5, job);
    update.Bind(6, static_cast<std::int64_t>(serial));
    if (update.Step() != SQLITE_DONE) return Reason();
    if (sqlite3_changes(db_) != 1) return "chip " + std::to_string(serial) + " is not reserved";
    return {};
  }

  std::optional<std::uint64_t> Peek(const SerialRange& range, std::string& error) override {
    std::optional<std::uint64_t> stored;
    if (!StoredNextOf(range.job, stored, error)) return std::nullopt;
    const std::uint64_t serial = FirstFree(range, stored);
    if (PastLast(range, serial)) return std::nullopt;
    return serial;
  }

  std::optional<StoreTotals> Totals(const std::string& job, std::string& error) override {
    Statement select(db_, "SELECT result, COUNT(*) FROM chips WHERE job = ?1 GROUP BY result");
    if (!select.Ok()) {
      error = Reason();
      return std::nullopt;
    }
    select.Bind(1, job);
    StoreTotals totals;
    int step = SQLITE_ROW;
    while ((step = select.Step()) == SQLITE_ROW) {
      const std::string result = select.Text(0);
      const long long count = select.Integer(1);
      if (result == kPassResult) totals.passed = count;
      if (result == kFailResult) totals.failed = count;
      if (result == kReservedResult) totals.reserved = count;
    }
    if (step != SQLITE_DONE) {
      error = Reason();
      return std::nullopt;
    }
    return totals;
  }

  std::optional<std::vector<ChipRow>> Rows(std::string& error) override {
    Statement select(db_,
                     "SELECT serial, result, job, station, device, image_crc32, started, "
                     "finished, failed_step, message FROM chips ORDER BY id");
    if (!select.Ok()) {
      error = Reason();
      return std::nullopt;
    }
    std::vector<ChipRow> rows;
    int step = SQLITE_ROW;
    while ((step = select.Step()) == SQLITE_ROW) {
      ChipRow chip;
      chip.serial = static_cast<std::uint64_t>(select.Integer(0));
      chip.result = select.Text(1);
      chip.job = select.Text(2);
      chip.station = select.Text(3);
      chip.device = select.Text(4);
      chip.imageCrc32 = select.Text(5);
      chip.started = select.Text(6);
      chip.finished = select.Text(7);
      chip.failedStep = select.Text(8);
      chip.message = select.Text(9);
      rows.push_back(std::move(chip));
    }
    if (step != SQLITE_DONE) {
      error = Reason();
      return std::nullopt;
    }
    return rows;
  }

 private:
  // The switch to WAL reads the header, then upgrades to a write; SQLite answers busy at once to
  // such an upgrade rather than call the busy handler, so stations opening a new file together
  // retry here within the same time-out. Readers must never block writers: any other mode fails.
  std::string SwitchToWal(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::minstd_rand jitter(std::random_device{}());
    for (;;) {
      Statement pragma(db_, "PRAGMA journal_mode=WAL");
      const int step = pragma.Ok() ? pragma.Step() : sqlite3_errcode(db_);
      if (step == SQLITE_ROW) {
        const std::string mode = pragma.Text(0);
        if (mode == "wal") return {};
        return "journal mode is " + mode + ", not wal";
      }
      const int primary = step & 0xFF;
      if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED) return Reason();
      if (Clock::now() >= deadline) return Reason();
      // Spread apart, so that the stations do not retry in step.
      std::this_thread::sleep_for(std::chrono::milliseconds(2 + jitter() % 18));
    }
  }

  bool Exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  std::string Reason() const { return sqlite3_errmsg(db_); }
  // The reason, with the transaction given up.
  std::string Abandon() {
    std::string reason = Reason();
    Exec("ROLLBACK");
    return reason;
  }

  bool StoredNextOf(const std::string& job, std::optional<std::uint64_t>& stored,
                    std::string& error) {
    Statement select(db_, "SELECT next_serial FROM serial_ranges WHERE job = ?1");
    if (!select.Ok()) {
      error = Reason();
      return false;
    }
    select.Bind(1, job);
    const int step = select.Step();
    if (step == SQLITE_ROW) {
      stored = static_cast<std::uint64_t>(select.Integer(0));
    } else if (step != SQLITE_DONE) {
      error = Reason();
      return false;
    }
    return true;
  }

  sqlite3* db_;
  std::string name_;
};

}  // namespace

StoreOpening OpenSqliteStore(const std::string& path, const std::string& name,
                             const StoreOptions& options) {
  const std::filesystem::path file = data::PathFromUtf8(path);
  std::error_code ignored;
  if (!options.createIfMissing && !std::filesystem::exists(file, ignored)) {
    return {nullptr, "results store " + name + ": no such file"};
  }
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | (options.createIfMissing ? SQLITE_OPEN_CREATE : 0);
  const int opened = sqlite3_open_v2(file.string().c_str(), &db, flags, nullptr);
  auto store = std::make_unique<SqliteStore>(db, name);
  if (opened != SQLITE_OK) {
    return {nullptr, "results store " + name + ": " +
                         (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(opened))};
  }
  if (std::string error = store->Prepare(options); !error.empty()) {
    return {nullptr, "results store " + name + ": " + error};
  }
  return {std::move(store), {}};
}

}  // namespace corvane::production::store_detail
