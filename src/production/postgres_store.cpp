#include <libpq-fe.h>

#include <vector>

#include "production/store_common.h"

namespace corvane::production::store_detail {

namespace {

// Stations that open a new database together create its tables once: the lock is held to the
// end of the transaction.
constexpr const char* kSchema = R"sql(
SELECT pg_advisory_xact_lock(7236510453);
CREATE TABLE IF NOT EXISTS serial_ranges (
  job TEXT PRIMARY KEY,
  next_serial BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS chips (
  id BIGSERIAL PRIMARY KEY,
  job TEXT NOT NULL,
  serial BIGINT NOT NULL,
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
  std::string Text(int row, int column) const { return PQgetvalue(result_, row, column); }
  std::int64_t Integer(int row, int column) const { return std::stoll(Text(row, column)); }
  PGresult* Raw() const { return result_; }

 private:
  PGresult* result_;
};

class PostgresStore : public ResultsStore {
 public:
  PostgresStore(PGconn* connection, std::string name)
      : connection_(connection), name_(std::move(name)) {}
  ~PostgresStore() override { PQfinish(connection_); }

  const std::string& Name() const override { return name_; }

  std::string Prepare() {
    // Notices (a table that already exists) are not the user's business.
    PQsetNoticeProcessor(
        connection_, [](void*, const char*) {}, nullptr);
    if (!Command("BEGIN")) return Reason();
    Result schema(PQexec(connection_, kSchema));
    if (!schema.Is(PGRES_COMMAND_OK) || !Command("COMMIT")) return Abandon();
    return {};
  }

  Reservation Reserve(const SerialRange& range, const ChipStart& chip) override {
    if (!Command("BEGIN")) return Reservation{std::nullopt, false, Reason()};
    // The range's row, locked until the commit: stations queue here for their numbers.
    if (!Command("INSERT INTO serial_ranges (job, next_serial) VALUES ($1, $2) "
                 "ON CONFLICT (job) DO NOTHING",
                 {range.job, std::to_string(range.start)})) {
      return Reservation{std::nullopt, false, Abandon()};
    }
    Result locked(
        Exec("SELECT next_serial FROM serial_ranges WHERE job = $1 FOR UPDATE", {range.job}));
    if (!locked.Is(PGRES_TUPLES_OK) || locked.Rows() != 1) {
      return Reservation{std::nullopt, false, Abandon()};
    }
    const std::uint64_t serial = FirstFree(range, static_cast<std::uint64_t>(locked.Integer(0, 0)));
    if (PastLast(range, serial)) {
      Command("ROLLBACK");
      return Reservation{std::nullopt, true, {}};
    }
    const std::string number = std::to_string(serial);
    if (!Command("INSERT INTO chips (job, serial, result, station, device, image_crc32, started) "
                 "VALUES ($1, $2, 'reserved', $3, $4, $5, $6)",
                 {range.job, number, chip.station, chip.device, chip.imageCrc32, chip.started}) ||
        !Command("UPDATE serial_ranges SET next_serial = $2 WHERE job = $1",
                 {range.job, std::to_string(StoredNext(range, serial))}) ||
        !Command("COMMIT")) {
      return Reservation{std::nullopt, false, Abandon()};
    }
    return Reservation{serial, false, {}};
  }

  std::string Record(const std::string& job, std::uint64_t serial, const ChipEnd& end) override {
    Result update(
        Exec("UPDATE chips SET result = $1, finished = $2, failed_step = $3, "
             "message = $4 WHERE job = $5 AND serial = $6 AND result = 'reserved'",
             {end.passed ? kPassResult : kFailResult, end.finished, end.failedStep, end.message,
              job, std::to_string(serial)}));
    if (!update.Is(PGRES_COMMAND_OK)) return Reason();
    if (std::string(PQcmdTuples(update.Raw())) != "1") {
      return "chip " + std::to_string(serial) + " is not reserved";
    }
    return {};
  }

  std::optional<std::uint64_t> Peek(const SerialRange& range, std::string& error) override {
    Result select(Exec("SELECT next_serial FROM serial_ranges WHERE job = $1", {range.job}));
    if (!select.Is(PGRES_TUPLES_OK)) {
      error = Reason();
      return std::nullopt;
    }
    std::optional<std::uint64_t> stored;
    if (select.Rows() == 1) stored = static_cast<std::uint64_t>(select.Integer(0, 0));
    const std::uint64_t serial = FirstFree(range, stored);
    if (PastLast(range, serial)) return std::nullopt;
    return serial;
  }

  std::optional<StoreTotals> Totals(const std::string& job, std::string& error) override {
    Result select(Exec("SELECT result, COUNT(*) FROM chips WHERE job = $1 GROUP BY result", {job}));
    if (!select.Is(PGRES_TUPLES_OK)) {
      error = Reason();
      return std::nullopt;
    }
    StoreTotals totals;
    for (int row = 0; row < select.Rows(); ++row) {
      const std::string result = select.Text(row, 0);
      const long long count = select.Integer(row, 1);
      if (result == kPassResult) totals.passed = count;
      if (result == kFailResult) totals.failed = count;
      if (result == kReservedResult) totals.reserved = count;
    }
    return totals;
  }

  std::optional<std::vector<ChipRow>> Rows(std::string& error) override {
    Result select(
        Exec("SELECT serial, result, job, station, device, image_crc32, started, "
             "COALESCE(finished, ''), COALESCE(failed_step, ''), COALESCE(message, '') "
             "FROM chips ORDER BY id",
             {}));
    if (!select.Is(PGRES_TUPLES_OK)) {
      error = Reason();
      return std::nullopt;
    }
    std::vector<ChipRow> rows;
    for (int row = 0; row < select.Rows(); ++row) {
      ChipRow chip;
      chip.serial = static_cast<std::uint64_t>(select.Integer(row, 0));
      chip.result = select.Text(row, 1);
      chip.job = select.Text(row, 2);
      chip.station = select.Text(row, 3);
      chip.device = select.Text(row, 4);
      chip.imageCrc32 = select.Text(row, 5);
      chip.started = select.Text(row, 6);
      chip.finished = select.Text(row, 7);
      chip.failedStep = select.Text(row, 8);
      chip.message = select.Text(row, 9);
      rows.push_back(std::move(chip));
    }
    return rows;
  }

 private:
  PGresult* Exec(const char* sql, const std::vector<std::string>& parameters) {
    std::vector<const char*> values;
    for (const std::string& parameter : parameters) values.push_back(parameter.c_str());
    return PQexecParams(connection_, sql, static_cast<int>(values.size()), nullptr, values.data(),
                        nullptr, nullptr, 0);
  }
  bool Command(const char* sql, const std::vector<std::string>& parameters = {}) {
    Result result(Exec(sql, parameters));
    return result.Is(PGRES_COMMAND_OK);
  }
  std::string Reason() const { return OneLine(PQerrorMessage(connection_)); }
  std::string Abandon() {
    std::string reason = Reason();
    Command("ROLLBACK");
    return reason;
  }

  PGconn* connection_;
  std::string name_;
};

}  // namespace

StoreOpening OpenPostgresStore(const std::string& uri, const std::string& name) {
  PGconn* connection = PQconnectdb(uri.c_str());
  auto store = std::make_unique<PostgresStore>(connection, name);
  if (connection == nullptr) return {nullptr, "results store " + name + ": out of memory"};
  if (PQstatus(connection) != CONNECTION_OK) {
    return {nullptr, "results store " + name + ": " + OneLine(PQerrorMessage(connection))};
  }
  if (std::string error = store->Prepare(); !error.empty()) {
    return {nullptr, "results store " + name + ": " + error};
  }
  return {std::move(store), {}};
}

}  // namespace corvane::production::store_detail
