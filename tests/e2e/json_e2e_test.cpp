// --json as a script meets it: the real program's stdout over a pseudo-terminal holds nothing
// but JSON objects, one a line, whether the run passes, stops on a signal, is refused or runs as
// a gang.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../events_schema.h"
#include "e2e_support.h"

namespace corvane::e2e {
namespace {

using Json = nlohmann::json;

struct JsonResult {
  int exitCode = -1;
  std::vector<Json> events;
  std::string errors;
};

class JsonOverPty : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(home.isValid()); }

  void Prepare(QProcess& process, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path());
    for (const auto& [name, value] : variables) environment.insert(name, value);
    process.setProcessEnvironment(environment);
    process.setProgram(QString::fromStdString(BinaryPath("corvane_prog")));
    process.setArguments(QStringList{"--batch", "--json"} + arguments);
  }
  // Every line of stdout must be a JSON object with an event name, and the schema must take it.
  static void Collect(QProcess& process, JsonResult& result) {
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    const QByteArray out = process.readAllStandardOutput();
    EXPECT_TRUE(events_schema::MatchesSchema(out.toStdString()));
    for (const QByteArray& line : out.split('\n')) {
      if (line.isEmpty()) continue;
      Json object = Json::parse(line.toStdString(), nullptr, false);
      EXPECT_TRUE(object.is_object() && object.contains("event"))
          << "not an event: " << line.toStdString();
      result.events.push_back(std::move(object));
    }
    result.errors = process.readAllStandardError().toStdString();
  }
  JsonResult Run(const QStringList& arguments, int limitMs = 30000) {
    QProcess process;
    Prepare(process, arguments);
    process.start();
    JsonResult result;
    if (!process.waitForFinished(limitMs)) {
      process.kill();
      process.waitForFinished();
      return result;
    }
    Collect(process, result);
    return result;
  }
  static std::vector<Json> Only(const std::vector<Json>& events, const std::string& name) {
    std::vector<Json> some;
    for (const Json& event : events) {
      if (event.at("event") == name) some.push_back(event);
    }
    return some;
  }

  QTemporaryDir home;
  // More of the run's environment: a wait the test shortens.
  std::vector<std::pair<QString, QString>> variables;
};

TEST_F(JsonOverPty, AnUnparsableLineIsOneObjectOnStdoutAndTextOnStderr) {
  const JsonResult run = Run({"--bogus"});
  EXPECT_EQ(run.exitCode, 2);
  ASSERT_EQ(run.events.size(), 1u);
  EXPECT_EQ(run.events[0].at("event"), "usage_error");
  EXPECT_EQ(run.events[0].at("message"), "unknown option --bogus");
  EXPECT_EQ(run.events[0].at("exit_status"), 2);
  EXPECT_EQ(run.errors, "corvane_prog: unknown option --bogus\n");
}

// Whatever refuses a run, --json has its one usage_error object on stdout and the line on stderr.
TEST_F(JsonOverPty, EveryRefusedRunHasItsUsageError) {
  const struct {
    QStringList line;
    std::string message;
  } cases[] = {
      {{"--list-ports", "--simulate"}, "--list-ports takes no other option or command"},
      {{"--simulate", "--chips", "3"}, "--chips and --results go with --job or --export-results"},
      {{"--simulate", "--device", "AT89C2051", "--job", "/nonexistent/corvane/line.json"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.join(' ').toStdString());
    const JsonResult run = Run(c.line);
    EXPECT_EQ(run.exitCode, 2) << run.errors;
    ASSERT_EQ(run.events.size(), 1u);
    EXPECT_EQ(run.events[0].at("event"), "usage_error");
    EXPECT_EQ(run.events[0].at("exit_status"), 2);
    const std::string message = run.events[0].at("message");
    if (!c.message.empty()) {
      EXPECT_EQ(message, c.message);
    }
    EXPECT_EQ(run.errors, "corvane_prog: " + message + "\n");
  }
}

// Whether SIGTERM is among the signals the process catches (its handler is in place).
bool CatchesSigterm(qint64 pid) {
  QFile status(QString("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("SigCgt:")) {
      return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1) & 1) != 0;
    }
  }
  return false;
}

// A stop the moment the program can take one, long before the run starts, still ends the run
// with its summary and the signal's status.
TEST_F(JsonOverPty, AStopWhileTheProgramStartsEndsWithItsSummary) {
  EmulatorProcess emulator;
  ASSERT_TRUE(emulator.Start({}));
  QProcess reading;
  Prepare(reading,
          {"--port", QString::fromStdString(emulator.linkPath()), "--device", "AT89C2051", "read"});
  reading.start();
  ASSERT_TRUE(reading.waitForStarted());
  QElapsedTimer started;
  started.start();
  while (!CatchesSigterm(reading.processId()) && started.elapsed() < 5000) {
    QThread::usleep(200);
  }
  ASSERT_TRUE(CatchesSigterm(reading.processId()));
  reading.terminate();
  ASSERT_TRUE(reading.waitForFinished(10000));
  JsonResult run;
  Collect(reading, run);
  EXPECT_EQ(run.exitCode, 143) << run.errors;
  ASSERT_FALSE(run.events.empty()) << run.errors;
  EXPECT_EQ(run.events.front().at("event"), "run_start");
  const Json& summary = run.events.back();
  EXPECT_EQ(summary.at("event"), "summary");
  EXPECT_EQ(summary.at("exit_status"), 143);
  EXPECT_EQ(summary.at("result"), "stopped");
}

TEST_F(JsonOverPty, AStopBySigtermEndsWithItsSummary) {
  EmulatorProcess emulator;
  ASSERT_TRUE(emulator.Start({"--pace"}));
  QProcess reading;
  Prepare(reading,
          {"--port", QString::fromStdString(emulator.linkPath()), "--device", "ST27C512", "read"});
  reading.start();
  ASSERT_TRUE(reading.waitForStarted());
  // Until the read's progress shows: the transfer is under way.
  QElapsedTimer started;
  started.start();
  QByteArray seen;
  while (!seen.contains("\"event\":\"progress\"") && started.elapsed() < 5000) {
    reading.waitForReadyRead(100);
    seen += reading.peek(1 << 20);
  }
  ASSERT_TRUE(seen.contains("\"event\":\"progress\"")) << seen.toStdString();
  reading.terminate();
  ASSERT_TRUE(reading.waitForFinished(3000));
  JsonResult run;
  Collect(reading, run);
  EXPECT_EQ(run.exitCode, 143) << run.errors;
  ASSERT_FALSE(run.events.empty());
  EXPECT_EQ(run.events.front().at("event"), "run_start");
  const Json& summary = run.events.back();
  EXPECT_EQ(summary.at("event"), "summary");
  EXPECT_EQ(summary.at("exit_status"), 143);
  EXPECT_EQ(summary.at("result"), "stopped");
  EXPECT_EQ(summary.at("failed_step"), "read");
  EXPECT_EQ(summary.at("failure").at("kind"), "stopped");
}

// Each station's lines carry its name; one station's programmer never answers (a real
// time-out, of a header wait shortened to a second), and the gang's own summary comes last.
TEST_F(JsonOverPty, AGangTagsEveryObjectWithItsStation) {
  variables = {{"CORVANE_TEST_REPLY_WAIT_MS", "1000"}};
  std::vector<std::unique_ptr<EmulatorProcess>> stations;
  for (const QStringList& knobs :
       {QStringList{}, QStringList{"--fault-command", "0x20", "--silent"}}) {
    stations.push_back(std::make_unique<EmulatorProcess>());
    ASSERT_TRUE(stations.back()->Start(knobs));
  }
  const std::string good = stations[0]->linkPath();
  const std::string silent = stations[1]->linkPath();
  const JsonResult run = Run({"--gang", QString::fromStdString(good + "," + silent), "--device",
                              "AT28C256", "--fill", "&HA5", "program", "verify"},
                             60000);
  // The silent programmer is its station's fault, not a chip's.
  EXPECT_EQ(run.exitCode, 3) << run.errors;
  ASSERT_FALSE(run.events.empty());
  for (std::size_t i = 0; i + 1 < run.events.size(); ++i) {
    const Json& event = run.events[i];
    ASSERT_TRUE(event.contains("station")) << event;
    EXPECT_TRUE(event.at("station") == good || event.at("station") == silent) << event;
  }
  std::set<std::string> passed;
  std::set<std::string> failedAt;
  for (const Json& summary : Only(run.events, "summary")) {
    if (summary.at("exit_status") == 0) passed.insert(summary.at("station"));
    if (summary.at("exit_status") == 3) failedAt.insert(summary.at("failed_step"));
  }
  EXPECT_EQ(passed, std::set<std::string>{good});
  EXPECT_EQ(failedAt, std::set<std::string>{"program"});
  const Json& last = run.events.back();
  EXPECT_EQ(last.at("event"), "gang_summary");
  EXPECT_GT(last.at("time_ms").get<long>(), 0);
  EXPECT_EQ(last.at("exit_status"), 3);
  ASSERT_EQ(last.at("stations").size(), 2u);
  EXPECT_EQ(last.at("stations")[1].at("station"), silent);
  EXPECT_EQ(last.at("stations")[1].at("result"), "error");
}

}  // namespace
}  // namespace corvane::e2e
