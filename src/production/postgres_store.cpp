#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#include <functional>
#include <vector>

#include "production/store_common.h"

namespace corvane::production::store_detail {

namespace {

// Advisory lock classes: one job's numbers, one job's chain, the schema.
constexpr const char* kLockNumbers = "723651";
constexpr const char* kLockChain = "723652";
constexpr const char* kLockSchema = "SELECT pg_advisory_xact_lock(723650, 0)";

// libpq's message, on one line.
std::string OneLine(const char* message) {
  std::string line = message;
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  for (char& c : line) {
    if (c == '\n') c = ' ';
  }
  return line;
}

// A result, cleared on every path.
class Result {
 public:
  explicit Result(PGresult* result) : result_(result) {}
  ~Result() { PQclear(result_); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;

  bool Is(ExecStatusType status) const { return PQresultStatus(result_) == status; }
  int Rows() const { return PQntuples(result_); }
  bool Null(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }
  std::string Text(int row, int column) const { return PQgetvalue(result_, row, column); }
  std::int64_t Integer(int row, int column) const { return std::stoll(Text(row, column)); }
  std::string State() const {
    const char* state = PQresultErrorField(result_, PG_DIAG_SQLSTATE);
    return state != nullptr ? state : "";
  }
  PGresult* Raw() const { return result_; }

 private:
  PGresult* result_;
};

// Row `row` of a result, as RowOf and ChainRowOf read it.
struct Cells {
  const Result& result;
  int row;
  std::string Text(int column) const { return result.Text(row, column); }
  std::int64_t Integer(int column) const { return result.Integer(row, column); }
  bool Null(int column) const { return result.Null(row, column); }
  bool Flag(int column) const { return Text(column) == "t"; }
};

class PostgresStore : public ResultsStore {
 public:
  PostgresStore(PGconn* connection, std::string name, std::function<bool()> stop)
      : connection_(connection), name_(std::move(name)), stop_(std::move(stop)) {}
  ~PostgresStore() override { PQfinish(connection_); }

  const std::string& Name() const override { return name_; }

  // A station checks the tables' version; an engineer's --init-results makes or upgrades them.
  std::string Prepare(bool initialize, std::string& done) {
    // Notices are not the user's business.
    PQsetNoticeProcessor(
        connection_, [](void*, const char*) {}, nullptr);
    if (!Command("BEGIN")) return Reason();
    if (initialize && !Command(kLockSchema)) return Abandon();
    Result found(
        Exec("SELECT to_regclass('schema_version') IS NOT NULL, "
             "(SELECT relkind FROM pg_class WHERE oid = to_regclass('chips'))",
             {}));
    if (!found.Is(PGRES_TUPLES_OK) || found.Rows() != 1) return Abandon();
    int version = 0;
    if (found.Text(0, 0) == "t") {
      Result select(Exec("SELECT COALESCE(MAX(version), 0) FROM schema_version", {}));
      if (!select.Is(PGRES_TUPLES_OK)) return Abandon();
      version = static_cast<int>(select.Integer(0, 0));
    } else if (found.Text(0, 1) == "r") {
      version = 1;  // the one table chips, before reservations and outcomes were apart
    }
    if (version == kStoreSchemaVersion) {
      done = AtVersion(name_, version);
      return Command("COMMIT") ? std::string() : Abandon();
    }
    Command("ROLLBACK");
    if (version > kStoreSchemaVersion) return SchemaNewer(name_, version);
    if (!initialize) return version == 0 ? SchemaMissing(name_) : SchemaOld(name_, version);
    return Initialize(version, done);
  }

  Reservation Lease(const SerialRange& range, const ChipStart& chip, int count) override {
    if (Stopped()) return StoppedReservation();
    if (!Command("BEGIN")) return Failed(Reason());
    // Stations queue here for a job's numbers until the commit; none needs UPDATE for it.
    std::optional<std::uint64_t> stored;
    std::string error;
    if (!Command((std::string("SELECT pg_advisory_xact_lock(") + kLockNumbers + ", hashtext($1))")
                     .c_str(),
                 {range.job}) ||
        !StoredNextOf(range, stored, error)) {
      return Failed(Abandon());
    }
    const std::vector<std::uint64_t> serials = LeaseNumbers(range, FirstFree(range, stored), count);
    if (serials.empty()) {
      Command("ROLLBACK");
      return Reservation{std::nullopt, {}, true, {}};
    }
    std::string numbers = "{";
    for (const std::uint64_t serial : serials) {
      numbers += (numbers.size() > 1 ? "," : "") + std::to_string(serial);
    }
    numbers += "}";
    if (!Command("INSERT INTO reservations (job, serial, station, device, image_crc32, started, "
                 "job_sha256, program, version, operator, simulated) "
                 "SELECT $1, n, $3, $4, $5, $6, $7, $8, $9, $10, $11 "
                 "FROM unnest($2::BIGINT[]) WITH ORDINALITY AS taken (n, i) ORDER BY i",
                 {range.job, numbers, chip.station, chip.device, chip.imageCrc32, chip.started,
                  chip.jobSha256, chip.program, chip.version, chip.operatorName,
                  chip.simulated ? "true" : "false"}) ||
        !Command("COMMIT")) {
      return Failed(Abandon());
    }
    return Reservation{serials.front(), serials, false, {}};
  }

  Written Write(const std::string& job, std::uint64_t serial, const ChipEnd& end) override {
    if (!Command("BEGIN")) return Written{Reason(), false};
    Written written;
    if (!InsertOutcome(job, serial, end, written)) {
      Command("ROLLBACK");
      return written;
    }
    if (!Command("COMMIT")) return Written{Abandon(), false};
    return {};
  }

  std::optional<std::uint64_t> Peek(const SerialRange& range, std::string& error) override {
    std::optional<std::uint64_t> stored;
    if (!StoredNextOf(range, stored, error)) {
      error = Reason();
      return std::nullopt;
    }
    const std::uint64_t serial = FirstFree(range, stored);
    if (PastLast(range, serial)) return std::nullopt;
    return serial;
  }

  std::optional<StoreTotals> Totals(const std::string& job, std::string& error) override {
    Result select(Exec(TotalsSql(kPostgresDialect), {job}));
    if (!select.Is(PGRES_TUPLES_OK)) {
      error = Reason();
      return std::nullopt;
    }
    StoreTotals totals;
    for (int row = 0; row < select.Rows(); ++row) {
      CountResult(totals, select.Text(row, 0), select.Integer(row, 1));
    }
    return totals;
  }

  std::optional<std::vector<ChipRow>> Rows(std::string& error) override {
    Result select(Exec(RowsSql(), {}));
    if (!select.Is(PGRES_TUPLES_OK)) {
      error = Reason();
      return std::nullopt;
    }
    std::vector<ChipRow> rows;
    for (int row = 0; row < select.Rows(); ++row) rows.push_back(RowOf(Cells{select, row}));
    return rows;
  }

  std::optional<std::vector<ChainRow>> Outcomes(const std::string& job,
                                                std::string& error) override {
    Result select(Exec(OutcomesSql(kPostgresDialect), {job}));
    if (!select.Is(PGRES_TUPLES_OK)) {
      error = Reason();
      return std::nullopt;
    }
    std::vector<ChainRow> rows;
    for (int row = 0; row < select.Rows(); ++row) rows.push_back(ChainRowOf(Cells{select, row}));
    return rows;
  }

 private:
  // The tables made, or those of version 1 moved into them, in one transaction.
  std::string Initialize(int version, std::string& done) {
    if (!Command("BEGIN") || !Command(kLockSchema)) return Abandon();
    if (version == 1 && !Command("ALTER TABLE chips RENAME TO chips_version1")) return Abandon();
    Result schema(PQexec(connection_, SchemaSql(kPostgresDialect).c_str()));
    if (!schema.Is(PGRES_COMMAND_OK)) return Abandon();
    if (!Command("INSERT INTO schema_version (version) VALUES ($1)",
                 {std::to_string(kStoreSchemaVersion)})) {
      return Abandon();
    }
    std::size_t moved = 0;
    if (version == 1) {
      std::string error;
      if (!MoveVersion1(moved, error)) {
        Command("ROLLBACK");
        return error;
      }
    }
    if (!Command("COMMIT")) return Abandon();
    done = Upgraded(name_, version, moved);
    return {};
  }

  bool MoveVersion1(std::size_t& moved, std::string& error) {
    if (!Command(MoveVersion1Sql()) ||
        !Command("SELECT setval(pg_get_serial_sequence('reservations', 'id'), "
                 "COALESCE((SELECT MAX(id) FROM reservations), 0) + 1, false)")) {
      error = Reason();
      return false;
    }
    Result select(
        Exec("SELECT job, serial, result, COALESCE(finished, ''), "
             "COALESCE(failed_step, ''), COALESCE(message, '') FROM chips_version1 "
             "ORDER BY id",
             {}));
    if (!select.Is(PGRES_TUPLES_OK)) {
      error = Reason();
      return false;
    }
    for (int row = 0; row < select.Rows(); ++row) {
      ++moved;
      if (select.Text(row, 2) == kReservedResult) continue;
      const ChipEnd end = Version1End(select.Text(row, 2), select.Text(row, 3), select.Text(row, 4),
                                      select.Text(row, 5));
      Written written;
      if (!InsertOutcome(select.Text(row, 0), static_cast<std::uint64_t>(select.Integer(row, 1)),
                         end, written)) {
        error = written.error;
        return false;
      }
    }
    if (!Command("DROP TABLE chips_version1") || !Command("DROP TABLE IF EXISTS serial_ranges")) {
      error = Reason();
      return false;
    }
    return true;
  }

  // The outcome row, linked to the job's last; the caller holds the transaction. A resend of
  // the outcome the number has is done already; another outcome is refused.
  bool InsertOutcome(const std::string& job, std::uint64_t serial, const ChipEnd& end,
                     Written& written) {
    const auto fail = [&written](std::string error, bool refused = false) {
      written.error = std::move(error);
      written.refused = refused;
      return false;
    };
    const std::string number = std::to_string(serial);
    // Outcomes of one job queue here, so that each links to the one committed before it.
    if (!Command(
            (std::string("SELECT pg_advisory_xact_lock(") + kLockChain + ", hashtext($1))").c_str(),
            {job})) {
      return fail(Reason());
    }
    Result reserved(Exec(ReservedSql(kPostgresDialect), {job, number}));
    if (!reserved.Is(PGRES_TUPLES_OK)) return fail(Reason());
    if (reserved.Rows() != 1) return fail(NotReserved(serial), true);
    ChipRow row = RowOf(Cells{reserved, 0});
    const ChipRow stored = row;
    FillOutcome(row, end);
    if (const auto known = KnownOutcome(stored, row, serial)) {
      written = *known;
      return written.error.empty();
    }
    Result last(Exec(LastHashSql(kPostgresDialect), {job}));
    if (!last.Is(PGRES_TUPLES_OK)) return fail(Reason());
    const std::string previous = last.Rows() == 1 ? last.Text(0, 0) : std::string();
    Result insert(Exec(InsertOutcomeSql(kPostgresDialect),
                       {job, number, row.result, row.finished, row.failedStep, row.message,
                        row.failureKind, AddressOf(row), row.expected, row.found, row.signature,
                        row.chipCrc32, previous, ChainHash(previous, row)}));
    if (!insert.Is(PGRES_COMMAND_OK)) {
      // 23505: the number has its outcome already.
      if (insert.State() == "23505") return fail(OtherOutcome(serial, "?"), true);
      return fail(Reason());
    }
    return true;
  }

  // The number after the job's highest reserved, void and killed ones included.
  bool StoredNextOf(const SerialRange& range, std::optional<std::uint64_t>& stored,
                    std::string& error) {
    Result select(Exec(HighestSql(kPostgresDialect), {range.job}));
    if (!select.Is(PGRES_TUPLES_OK) || select.Rows() != 1) {
      error = Reason();
      return false;
    }
    if (!select.Null(0, 0)) {
      stored = static_cast<std::uint64_t>(
          StoredNext(range, static_cast<std::uint64_t>(select.Integer(0, 0))));
    }
    return true;
  }

  // One statement, waited for in slices so that a stop of the run is honoured: the server is
  // asked to cancel it and the connection given up.
  PGresult* Exec(const std::string& sql, const std::vector<std::string>& parameters) {
    PGresult* result = Send(sql, parameters);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_FATAL_ERROR) return result;
    // Gone, restarting, refusing, overloaded, timed out or locked: the server's passing state.
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const std::string code = state != nullptr ? state : "";
    lastTransient_ = !stoppedReason_ &&
                     (PQstatus(connection_) == CONNECTION_BAD || code.rfind("08", 0) == 0 ||
                      code.rfind("57P", 0) == 0 || code.rfind("53", 0) == 0 || code == "55P03" ||
                      code == "57014" || code == "40001" || code == "40P01");
    return result;
  }

  // A connection the server dropped is made again before the statement: the station rides out
  // a restart.
  PGresult* Send(const std::string& sql, const std::vector<std::string>& parameters) {
    if (broken_) return PQmakeEmptyPGresult(connection_, PGRES_FATAL_ERROR);
    if (PQstatus(connection_) == CONNECTION_BAD) {
      PQreset(connection_);
      if (PQstatus(connection_) != CONNECTION_OK) {
        return PQmakeEmptyPGresult(connection_, PGRES_FATAL_ERROR);
      }
      PQsetNoticeProcessor(
          connection_, [](void*, const char*) {}, nullptr);
    }
    std::vector<const char*> values;
    for (const std::string& parameter : parameters) values.push_back(parameter.c_str());
    if (PQsendQueryParams(connection_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                          values.data(), nullptr, nullptr, 0) == 0) {
      return PQmakeEmptyPGresult(connection_, PGRES_FATAL_ERROR);
    }
    while (PQisBusy(connection_) != 0) {
      if (Stopped()) {
        if (PGcancel* cancel = PQgetCancel(connection_); cancel != nullptr) {
          char ignored[256];
          PQcancel(cancel, ignored, sizeof ignored);
          PQfreeCancel(cancel);
        }
        broken_ = true;
        stoppedReason_ = true;
        // What the cancel left on the line is not waited for.
        return PQmakeEmptyPGresult(connection_, PGRES_FATAL_ERROR);
      }
      pollfd wait{PQsocket(connection_), POLLIN, 0};
      if (poll(&wait, 1, 100) < 0 && errno != EINTR) break;
      if (PQconsumeInput(connection_) == 0) break;
    }
    // The last result is the statement's; earlier ones (none for one statement) are dropped.
    PGresult* result = nullptr;
    while (PGresult* next = PQgetResult(connection_)) {
      if (result != nullptr) PQclear(result);
      result = next;
    }
    return result != nullptr ? result : PQmakeEmptyPGresult(connection_, PGRES_FATAL_ERROR);
  }
  bool Command(const std::string& sql, const std::vector<std::string>& parameters = {}) {
    Result result(Exec(sql, parameters));
    return result.Is(PGRES_COMMAND_OK) || result.Is(PGRES_TUPLES_OK);
  }
  std::string Reason() const {
    if (stoppedReason_) return "stopped";
    return OneLine(PQerrorMessage(connection_));
  }
  std::string Abandon() {
    std::string reason = Reason();
    Command("ROLLBACK");
    return reason;
  }
  bool Stopped() const { return StopCheck{&stop_}(); }
  Reservation Failed(std::string error) const {
    if (Stopped()) return StoppedReservation();
    Reservation failed{std::nullopt, {}, false, std::move(error)};
    failed.unreachable = lastTransient_;
    return failed;
  }

  PGconn* connection_;
  std::string name_;
  std::function<bool()> stop_;
  bool broken_ = false;
  bool stoppedReason_ = false;
  bool lastTransient_ = false;
};

}  // namespace

StoreOpening OpenPostgresStore(const std::string& uri, const std::string& name,
                               const StoreOptions& options) {
  // Defaults first: whatever the URI says of the same thing overrides them.
  const std::string connectTimeout = std::to_string(options.connectTimeoutS);
  const std::string serverOptions =
      "-c lock_timeout=" + std::to_string(options.lockTimeoutMs) +
      " -c statement_timeout=" + std::to_string(options.statementTimeoutMs);
  const std::string userTimeout = std::to_string(options.statementTimeoutMs);
  const char* keywords[] = {"connect_timeout",
                            "keepalives",
                            "keepalives_idle",
                            "keepalives_interval",
                            "keepalives_count",
                            "tcp_user_timeout",
                            "options",
                            "dbname",
                            nullptr};
  const char* values[] = {
      connectTimeout.c_str(), "1",         "10",   "5", "3", userTimeout.c_str(),
      serverOptions.c_str(),  uri.c_str(), nullptr};
  PGconn* connection = PQconnectdbParams(keywords, values, 1);
  if (connection == nullptr) return {nullptr, "results store " + name + ": out of memory", {}};
  auto store = std::make_unique<PostgresStore>(connection, name, options.stopRequested);
  if (PQstatus(connection) != CONNECTION_OK) {
    return {nullptr, "results store " + name + ": " + OneLine(PQerrorMessage(connection)), {}};
  }
  std::string done;
  if (std::string error = store->Prepare(options.initialize, done); !error.empty()) {
    return {nullptr, "results store " + name + ": " + error, {}};
  }
  return {std::move(store), {}, done};
}

}  // namespace corvane::production::store_detail
