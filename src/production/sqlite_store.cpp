#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <thread>

#include "data/program_file.h"
#include "production/store_common.h"

namespace corvane::production::store_detail {

namespace {

// What SQLite adds to the shared tables: triggers refuse what would rewrite the record.
constexpr const char* kTriggers = R"sql(
CREATE TRIGGER reservations_written_once BEFORE UPDATE ON reservations
  BEGIN SELECT RAISE(ABORT, 'a reservation is written once'); END;
CREATE TRIGGER reservations_kept BEFORE DELETE ON reservations
  BEGIN SELECT RAISE(ABORT, 'a reservation is never deleted'); END;
CREATE TRIGGER outcomes_written_once BEFORE UPDATE ON outcomes
  BEGIN SELECT RAISE(ABORT, 'an outcome is written once'); END;
CREATE TRIGGER outcomes_kept BEFORE DELETE ON outcomes
  BEGIN SELECT RAISE(ABORT, 'an outcome is never deleted'); END;
)sql";

// One prepared statement, finalized on every path.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) {
    sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement_, nullptr);
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return statement_ != nullptr; }
  void Reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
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
  std::int64_t Integer(int column) const { return sqlite3_column_int64(statement_, column); }
  bool Null(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
  bool Flag(int column) const { return Integer(column) != 0; }
  std::string Text(int column) const {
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

  // Checks that the tables are this program's; makes them in a file that has none, or, asked
  // to initialize, brings an older schema to this one. `done` says which.
  std::string Prepare(const StoreOptions& options, std::string& done) {
    stop_ = options.stopRequested;
    timeoutMs_ = options.busyTimeoutMs;
    sqlite3_busy_handler(db_, &SqliteStore::Busy, this);
    if (std::string error = SwitchToWal(options.busyTimeoutMs); !error.empty()) return error;
    if (!Exec("PRAGMA foreign_keys = ON")) return Reason();
    // A station only reads here; the tables are made in one write transaction, so that
    // stations starting together on a new file make them once.
    int version = 0;
    if (!ReadVersion(version)) return Reason();
    if (version < kStoreSchemaVersion) {
      if (!Exec("BEGIN IMMEDIATE")) return Reason();
      if (!ReadVersion(version)) return Abandon();
    } else if (!Exec("BEGIN")) {
      return Reason();
    }
    if (version == kStoreSchemaVersion) {
      done = AtVersion(name_, version);
      return Exec("COMMIT") ? std::string() : Abandon();
    }
    if (version > kStoreSchemaVersion) {
      Exec("ROLLBACK");
      return SchemaNewer(name_, version);
    }
    const bool fresh = version == 0 && !HasTables();
    if (!options.initialize && !fresh) {
      Exec("ROLLBACK");
      return version == 0 ? SchemaMissing(name_) : SchemaOld(name_, version);
    }
    if (version == 1 && !Exec("ALTER TABLE chips RENAME TO chips_version1")) return Abandon();
    if (!Exec(SchemaSql(kSqliteDialect) + kTriggers)) return Abandon();
    Statement mark(db_, "INSERT INTO schema_version (version) VALUES (?1)");
    mark.Bind(1, static_cast<std::int64_t>(kStoreSchemaVersion));
    if (!mark.Ok() || mark.Step() != SQLITE_DONE) return Abandon();
    std::size_t moved = 0;
    if (version == 1) {
      std::string error;
      if (!MoveVersion1(moved, error)) {
        Exec("ROLLBACK");
        return error;
      }
    }
    if (!Exec("COMMIT")) return Abandon();
    done = Upgraded(name_, version, moved);
    return {};
  }

  Reservation Lease(const SerialRange& range, const ChipStart& chip, int count) override {
    if (Stopped()) return StoppedReservation();
    if (!Exec("BEGIN IMMEDIATE")) return Failed(Reason());
    std::optional<std::uint64_t> stored;
    std::string error;
    if (!StoredNextOf(range, stored, error)) return FailedAbandoning();
    const std::vector<std::uint64_t> serials = LeaseNumbers(range, FirstFree(range, stored), count);
    if (serials.empty()) {
      Exec("ROLLBACK");
      return Reservation{std::nullopt, {}, true, {}};
    }
    Statement insert(db_,
                     "INSERT INTO reservations (job, serial, station, device, image_crc32, "
                     "started, job_sha256, program, version, operator, simulated) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    if (!insert.Ok()) return FailedAbandoning();
    for (const std::uint64_t serial : serials) {
      insert.Reset();
      insert.Bind(1, range.job).Bind(2, static_cast<std::int64_t>(serial)).Bind(3, chip.station);
      insert.Bind(4, chip.device).Bind(5, chip.imageCrc32).Bind(6, chip.started);
      insert.Bind(7, chip.jobSha256).Bind(8, chip.program).Bind(9, chip.version);
      insert.Bind(10, chip.operatorName).Bind(11, std::int64_t{chip.simulated ? 1 : 0});
      if (insert.Step() != SQLITE_DONE) return FailedAbandoning();
    }
    if (!Exec("COMMIT")) return FailedAbandoning();
    return Reservation{serials.front(), serials, false, {}};
  }

  Written Write(const std::string& job, std::uint64_t serial, const ChipEnd& end) override {
    if (!Exec("BEGIN IMMEDIATE")) return Written{Reason(), false};
    Written written;
    if (!InsertOutcome(job, serial, end, written)) {
      Exec("ROLLBACK");
      return written;
    }
    if (!Exec("COMMIT")) return Written{Abandon(), false};
    return {};
  }

  std::optional<std::uint64_t> Peek(const SerialRange& range, std::string& error) override {
    std::optional<std::uint64_t> stored;
    if (!StoredNextOf(range, stored, error)) return std::nullopt;
    const std::uint64_t serial = FirstFree(range, stored);
    if (PastLast(range, serial)) return std::nullopt;
    return serial;
  }

  std::optional<StoreTotals> Totals(const std::string& job, std::string& error) override {
    Statement select(db_, TotalsSql(kSqliteDialect));
    if (!select.Ok()) {
      error = Reason();
      return std::nullopt;
    }
    select.Bind(1, job);
    StoreTotals totals;
    int step = SQLITE_ROW;
    while ((step = select.Step()) == SQLITE_ROW) {
      CountResult(totals, select.Text(0), select.Integer(1));
    }
    if (step != SQLITE_DONE) {
      error = Reason();
      return std::nullopt;
    }
    return totals;
  }

  std::optional<std::vector<ChipRow>> Rows(std::string& error) override {
    Statement select(db_, RowsSql());
    if (!select.Ok()) {
      error = Reason();
      return std::nullopt;
    }
    std::vector<ChipRow> rows;
    int step = SQLITE_ROW;
    while ((step = select.Step()) == SQLITE_ROW) rows.push_back(RowOf(select));
    if (step != SQLITE_DONE) {
      error = Reason();
      return std::nullopt;
    }
    return rows;
  }

  std::optional<std::vector<ChainRow>> Outcomes(const std::string& job,
                                                std::string& error) override {
    Statement select(db_, OutcomesSql(kSqliteDialect));
    if (!select.Ok()) {
      error = Reason();
      return std::nullopt;
    }
    select.Bind(1, job);
    std::vector<ChainRow> rows;
    int step = SQLITE_ROW;
    while ((step = select.Step()) == SQLITE_ROW) rows.push_back(ChainRowOf(select));
    if (step != SQLITE_DONE) {
      error = Reason();
      return std::nullopt;
    }
    return rows;
  }

 private:
  // Waits for another station's transaction in short naps, up to the time-out, unless the run
  // is stopped.
  static int Busy(void* self, int count) {
    auto* store = static_cast<SqliteStore*>(self);
    constexpr int kNapMs = 5;
    if (store->Stopped() || count * kNapMs >= store->timeoutMs_) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(kNapMs));
    return 1;
  }
  bool Stopped() const { return StopCheck{&stop_}(); }
  Reservation Failed(std::string error) const {
    return FailedWith(std::move(error), sqlite3_errcode(db_));
  }
  // The failure inside the transaction, which is given up: its code is read before the rollback,
  // which clears it (or, after a commit SQLite rolled back itself, sets another).
  Reservation FailedAbandoning() {
    std::string reason = Reason();
    const int code = sqlite3_errcode(db_);
    Exec("ROLLBACK");
    return FailedWith(std::move(reason), code);
  }
  Reservation FailedWith(std::string error, int errorCode) const {
    if (Stopped()) return StoppedReservation();
    Reservation failed{std::nullopt, {}, false, std::move(error)};
    // Held by another, a full disk or a failing one pass; anything else is the file's own fault.
    const int code = errorCode & 0xFF;
    failed.unreachable = code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_FULL ||
                         code == SQLITE_IOERR || code == SQLITE_CANTOPEN || code == SQLITE_PROTOCOL;
    return failed;
  }

  // The outcome row, linked to the job's last: the caller holds the write transaction. A resend
  // of the outcome the number has is done already; another outcome is refused.
  bool InsertOutcome(const std::string& job, std::uint64_t serial, const ChipEnd& end,
                     Written& written) {
    const auto fail = [&written](std::string error, bool refused = false) {
      written.error = std::move(error);
      written.refused = refused;
      return false;
    };
    Statement reserved(db_, ReservedSql(kSqliteDialect));
    Statement last(db_, LastHashSql(kSqliteDialect));
    if (!reserved.Ok() || !last.Ok()) return fail(Reason());
    reserved.Bind(1, job).Bind(2, static_cast<std::int64_t>(serial));
    const int found = reserved.Step();
    if (found != SQLITE_ROW) {
      if (found != SQLITE_DONE) return fail(Reason());
      return fail(NotReserved(serial), true);
    }
    ChipRow row = RowOf(reserved);
    const ChipRow stored = row;
    FillOutcome(row, end);
    if (const auto known = KnownOutcome(stored, row, serial)) {
      written = *known;
      return written.error.empty();
    }
    last.Bind(1, job);
    const int step = last.Step();
    if (step != SQLITE_ROW && step != SQLITE_DONE) return fail(Reason());
    const std::string previous = step == SQLITE_ROW ? last.Text(0) : std::string();
    Statement insert(db_, InsertOutcomeSql(kSqliteDialect));
    if (!insert.Ok()) return fail(Reason());
    insert.Bind(1, job).Bind(2, static_cast<std::int64_t>(serial)).Bind(3, row.result);
    insert.Bind(4, row.finished).Bind(5, row.failedStep).Bind(6, row.message);
    insert.Bind(7, row.failureKind);
    if (row.failureAddress) insert.Bind(8, static_cast<std::int64_t>(*row.failureAddress));
    insert.Bind(9, row.expected).Bind(10, row.found).Bind(11, row.signature);
    insert.Bind(12, row.chipCrc32).Bind(13, previous).Bind(14, ChainHash(previous, row));
    if (insert.Step() != SQLITE_DONE) {
      const int code = sqlite3_extended_errcode(db_);
      if (code == SQLITE_CONSTRAINT_UNIQUE) return fail(OtherOutcome(serial, "?"), true);
      return fail(Reason());
    }
    return true;
  }

  // The chips of the one table of version 1 into reservations and outcomes, in their order.
  bool MoveVersion1(std::size_t& moved, std::string& error) {
    if (!Exec(MoveVersion1Sql())) {
      error = Reason();
      return false;
    }
    if (!MoveOutcomes(error)) return false;
    {
      Statement count(db_, "SELECT COUNT(*) FROM chips_version1");
      if (count.Ok() && count.Step() == SQLITE_ROW) {
        moved = static_cast<std::size_t>(count.Integer(0));
      }
    }
    if (!Exec("DROP TABLE chips_version1") || !Exec("DROP TABLE IF EXISTS serial_ranges")) {
      error = Reason();
      return false;
    }
    return true;
  }

  bool MoveOutcomes(std::string& error) {
    Statement select(db_,
                     "SELECT job, serial, result, COALESCE(finished, ''), "
                     "COALESCE(failed_step, ''), COALESCE(message, '') FROM chips_version1 "
                     "WHERE result <> 'reserved' ORDER BY id");
    if (!select.Ok()) {
      error = Reason();
      return false;
    }
    int step = SQLITE_ROW;
    while ((step = select.Step()) == SQLITE_ROW) {
      const ChipEnd end =
          Version1End(select.Text(2), select.Text(3), select.Text(4), select.Text(5));
      Written written;
      if (!InsertOutcome(select.Text(0), static_cast<std::uint64_t>(select.Integer(1)), end,
                         written)) {
        error = written.error;
        return false;
      }
    }
    if (step != SQLITE_DONE) {
      error = Reason();
      return false;
    }
    return true;
  }

  // The tables' version: 0 when there are none of this program's, 1 for the one table chips.
  bool ReadVersion(int& version) {
    version = 0;
    if (!TypeOf("schema_version").empty()) {
      Statement select(db_, "SELECT MAX(version) FROM schema_version");
      if (!select.Ok() || select.Step() != SQLITE_ROW) return false;
      version = static_cast<int>(select.Integer(0));
    } else if (TypeOf("chips") == "table") {
      version = 1;  // before reservations and outcomes were apart
    }
    return true;
  }

  // "table", "view", ... or empty when there is no such name.
  std::string TypeOf(const char* name) {
    Statement select(db_, "SELECT type FROM sqlite_master WHERE name = ?1");
    if (!select.Ok()) return {};
    select.Bind(1, std::string(name));
    return select.Step() == SQLITE_ROW ? select.Text(0) : std::string();
  }
  bool HasTables() {
    Statement select(db_, "SELECT COUNT(*) FROM sqlite_master");
    return select.Ok() && select.Step() == SQLITE_ROW && select.Integer(0) > 0;
  }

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

  bool Exec(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  std::string Reason() const { return sqlite3_errmsg(db_); }
  // The reason, with the transaction given up.
  std::string Abandon() {
    std::string reason = Reason();
    Exec("ROLLBACK");
    return reason;
  }

  // The number after the job's highest, every number it ever reserved counted (a void one, a
  // killed station's): none is given twice.
  bool StoredNextOf(const SerialRange& range, std::optional<std::uint64_t>& stored,
                    std::string& error) {
    Statement select(db_, HighestSql(kSqliteDialect));
    if (!select.Ok()) {
      error = Reason();
      return false;
    }
    select.Bind(1, range.job);
    const int step = select.Step();
    if (step != SQLITE_ROW) {
      error = Reason();
      return false;
    }
    if (!select.Null(0)) {
      stored = static_cast<std::uint64_t>(
          StoredNext(range, static_cast<std::uint64_t>(select.Integer(0))));
    }
    return true;
  }

  sqlite3* db_;
  std::string name_;
  std::function<bool()> stop_;
  int timeoutMs_ = 0;
};

// CORVANE_SQLITE_BUSY_MS: how long a station waits on a locked file before it calls the store
// unreachable and spools, for tests that lock the file past it in well under the usual wait.
std::optional<int> BusyWaitMsFromEnvironment() {
  const char* given = std::getenv("CORVANE_SQLITE_BUSY_MS");
  if (given == nullptr || *given == '\0') return std::nullopt;
  char* end = nullptr;
  const long ms = std::strtol(given, &end, 10);
  if (*end != '\0' || ms < 0 || ms > 600'000) return std::nullopt;
  return static_cast<int>(ms);
}

}  // namespace

StoreOpening OpenSqliteStore(const std::string& path, const std::string& name,
                             const StoreOptions& options) {
  const std::filesystem::path file = data::PathFromUtf8(path);
  std::error_code ignored;
  if (!options.createIfMissing && !std::filesystem::exists(file, ignored)) {
    return {nullptr, "results store " + name + ": no such file", {}};
  }
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | (options.createIfMissing ? SQLITE_OPEN_CREATE : 0);
  const int opened = sqlite3_open_v2(file.string().c_str(), &db, flags, nullptr);
  auto store = std::make_unique<SqliteStore>(db, name);
  if (opened != SQLITE_OK) {
    return {nullptr,
            "results store " + name + ": " +
                (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(opened)),
            {}};
  }
  std::string done;
  StoreOptions chosen = options;
  if (const auto busy = BusyWaitMsFromEnvironment()) chosen.busyTimeoutMs = *busy;
  if (std::string error = store->Prepare(chosen, done); !error.empty()) {
    return {nullptr, "results store " + name + ": " + error, {}};
  }
  return {std::move(store), {}, done};
}

}  // namespace corvane::production::store_detail
