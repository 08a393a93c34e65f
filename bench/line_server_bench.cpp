// corvane_line under a running line: eight simulated stations kept busy by a handler that starts
// each station's next chip as its last one ends, while a client reads GET /api/v1/stations over
// and over (its p99) and the events stream (how long a chip's end takes to reach it).

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench_support.h"
#include "production/job.h"

namespace corvane::bench {
namespace {

// Must match the "1-8" range given to --gang and the stations started on the hello event.
constexpr int kStations = 8;
// GET requests made per iteration; also the stop condition of the event loop.
constexpr int kRequests = 400;

// Nearest-rank on a sorted copy, indexing at floor(share × (n − 1)): with 400 values, 0.99 picks
// index 395 and 0.50 index 199. Empty input gives -1, which then shows as such in the counters.
double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
  return values[index];
}

void BM_LineServerUnderEightStations(benchmark::State& state) {
  EnsureApplication();
  QTemporaryDir folder;
  QFile image(folder.filePath("eeprom.bin"));
  image.open(QIODevice::WriteOnly);
  image.write(QByteArray(256, '\x5A'));
  image.close();
  production::Job job;
  job.name = "bench-line";
  job.device = "AT24C02";
  job.image = "eeprom.bin";
  // The image was written just above, so the checksum is taken to exist.
  job.imageCrc32 = *production::FileCrc32(folder.filePath("eeprom.bin").toStdString());
  job.steps = {"program", "verify"};
  job.serial = production::SerialSettings{
      0xF0, 4, production::SerialFormat::BinaryLe, 1, 1, std::nullopt, true};
  job.results = "sqlite:" + folder.filePath("results.sqlite").toStdString();
  // WriteJob's non-empty return is taken as a failure to write the job.
  if (!production::WriteJob(job, folder.filePath("line.json").toStdString()).empty()) {
    state.SkipWithError("no job file");
    return;
  }
  QProcess line;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Pointing both at the temporary folder keeps the line's settings away from the user's own.
  environment.insert("HOME", folder.path());
  environment.insert("XDG_CONFIG_HOME", folder.path());
  line.setProcessEnvironment(environment);
  // Forwards stderr so standard output carries only what is read below.
  line.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  line.start(QString(CORVANE_BINARY_DIR) + "/corvane_line",
             {"--gang", "1-" + QString::number(kStations), "--job", folder.filePath("line.json"),
              "--simulate", "--listen", "127.0.0.1:0", "--token-file", folder.filePath("token")});
  if (!line.waitForStarted(10000) || !line.waitForReadyRead(30000)) {
    state.SkipWithError("corvane_line did not start");
    return;
  }
  // The base URL is the first output line with its first 13 characters and its last one dropped; a
  // change in that line's wording breaks every request below.
  const QString url = QString::fromUtf8(line.readLine().trimmed()).mid(13).chopped(1);
  QFile tokenFile(folder.filePath("token"));
  tokenFile.open(QIODevice::ReadOnly);
  const QByteArray token = tokenFile.readAll().trimmed();

  QNetworkAccessManager network;
  std::vector<double> answers;         // GET /api/v1/stations, seconds
  std::vector<double> eventLatencies;  // a chip's end to this client, seconds
  int chipsEnded = 0;
  const auto start = [&](int station) {
    QNetworkRequest request(
        QUrl(url + "/api/v1/stations/Com" + QString::number(station) + "/start"));
    request.setRawHeader("Authorization", "Bearer " + token);
    QNetworkReply* reply = network.post(request, QByteArray());
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
  };

  QNetworkRequest eventsRequest(QUrl(url + "/api/v1/events"));
  // Forces the stream to the network so no cached answer stands in for live events.
  eventsRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             QNetworkRequest::AlwaysNetwork);
  QNetworkReply* events = network.get(eventsRequest);
  QByteArray pending;
  // The arrival time is taken first, so parsing does not count toward the latency. pending
  // accumulates reads, since one read may end mid-message or hold several.
  QObject::connect(events, &QNetworkReply::readyRead, [&] {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    pending += events->readAll();
    for (qsizetype end; (end = pending.indexOf("\n\n")) >= 0;) {
      const QByteArray message = pending.left(end);
      pending.remove(0, end + 2);
      // Messages are split at a blank line; only data lines are parsed, with exceptions off so bad
      // JSON just fails the object check.
      if (!message.startsWith("data: ")) continue;
      const auto event = nlohmann::json::parse(message.mid(6).toStdString(), nullptr, false);
      if (!event.is_object()) continue;
      // Stations start only once the stream has said hello, so no chip's end happens before this
      // client listens.
      if (event.value("event", "") == "hello") {
        for (int s = 1; s <= kStations; ++s) start(s);
      }
      if (event.value("event", "") != "chip_end") continue;
      ++chipsEnded;
      // Arrival minus the event's own millisecond stamp: arrival 1000500 against a stamp of
      // 1000480 gives 0.02 s. A missing stamp counts as zero latency.
      eventLatencies.push_back(static_cast<double>(now - event.value("time_unix_ms", now)) / 1e3);
      // "Com3" becomes 3, so that same station starts its next chip at once.
      start(std::stoi(event.value("station", "Com1").substr(3)));
    }
  });

  for (auto _ : state) {
    answers.clear();
    QEventLoop loop;
    // A std::function so the reply handler can schedule ask again by reference.
    std::function<void()> ask;
    QElapsedTimer timer;
    ask = [&] {
      timer.start();
      QNetworkReply* reply = network.get(QNetworkRequest(QUrl(url + "/api/v1/stations")));
      QObject::connect(reply, &QNetworkReply::finished, [&, reply] {
        // The timer restarts in ask, so the 5 ms pause between requests is not counted.
        answers.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        reply->deleteLater();
        if (answers.size() >= static_cast<std::size_t>(kRequests)) {
          loop.quit();
        } else {
          // A dashboard's pace, roughly: the requests interleave with the stations' events.
          QTimer::singleShot(5, ask);
        }
      });
    };
    // The stations are under way before the first request.
    QTimer::singleShot(500, ask);
    // Runs until the last answer; chip events and station starts keep being handled here
    // meanwhile.
    loop.exec();
  }
  events->abort();
  line.terminate();
  line.waitForFinished(10000);
  state.counters["stations_p99_s"] = Percentile(answers, 0.99);
  state.counters["stations_p50_s"] = Percentile(answers, 0.50);
  state.counters["chips_ended"] = chipsEnded;
  state.counters["event_p99_s"] = Percentile(eventLatencies, 0.99);
  state.counters["event_max_s"] =
      eventLatencies.empty() ? -1 : *std::max_element(eventLatencies.begin(), eventLatencies.end());
}
// One iteration in real time, since the work happens in another process while this one waits in
// the event loop.
BENCHMARK(BM_LineServerUnderEightStations)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace corvane::bench
