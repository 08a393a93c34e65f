/*
 * Runs the line server: it parses options, reads or creates the control token, reads the job and
 * gang list, starts one station process per port and serves an HTTP API, a dashboard and
 * Prometheus metrics. Lines from the stations' standard output are parsed into events, applied to
 * the LineModel, and broadcast as server-sent events to every subscribed client. A start request's
 * responder is kept in waiting_ until the chip's start event brings its serial, or until its end
 * or the process's exit answers it. ending_ and deferred_ hold back a start while a station's
 * process winds down after a chip that did not pass, and OnExit begins it once that process is
 * gone. SIGTERM and SIGINT reach the Qt event loop through a self-pipe and make it quit.
 */
#include "line/server/line_server.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>
#include <QTranslator>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <utility>

#include "app/batch/gang.h"
#include "line/line_model.h"
#include "line/line_texts.h"
#include "line/server/chip_starter.h"
#include "line/station_events.h"
#include "production/job.h"
#include "production/results_store.h"
#include "supervisor/station_supervisor.h"

namespace corvane::line {

namespace {

// Served at /chart.js; the route answers 404 when this file cannot be opened.
constexpr const char* kChartJs = "/usr/share/javascript/chart.js/chart.min.js";

struct Options {
  std::string gang;
  std::string job;
  bool simulate = false;
  std::string address = "127.0.0.1";
  quint16 port = 8520;
  std::string tokenFile;
  std::optional<std::string> language;
};

// $XDG_CONFIG_HOME/corvane/line.token when that variable is set and non-empty, otherwise
// $HOME/.config/corvane/line.token, with "." standing in for an unset HOME.
std::string DefaultTokenFile() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config != 0) {
    return std::string(config) + "/corvane/line.token";
  }
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : ".") + "/.config/corvane/line.token";
}

// The option's error, or empty.
std::string ParseOptions(const std::vector<std::string>& args, Options& options) {
  // Set before the loop so that a --token-file given on the command line overrides it.
  options.tokenFile = DefaultTokenFile();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument as the value and advances i past it, so the loop does not read the
    // value again as an option.
    const auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    std::optional<std::string> given;
    if (arg == "--simulate") {
      options.simulate = true;
      continue;
    }
    // --simulate is the only flag; every other name here needs a value, and anything unlisted is
    // an error.
    if (arg != "--gang" && arg != "--job" && arg != "--listen" && arg != "--token-file" &&
        arg != "--language") {
      return arg + ": no such option";
    }
    given = value();
    if (!given) return arg + " needs a value";
    if (arg == "--gang") options.gang = *given;
    if (arg == "--job") options.job = *given;
    if (arg == "--token-file") options.tokenFile = *given;
    if (arg == "--language") {
      if (*given != "zh_CN" && *given != "en") return "--language: zh_CN or en";
      options.language = *given;
    }
    if (arg == "--listen") {
      // The last colon separates the port, so an address holding colons keeps them: "::1:8520"
      // gives address "::1" and port 8520.
      const std::size_t colon = given->rfind(':');
      char* end = nullptr;
      const long port =
          colon == std::string::npos ? -1 : std::strtol(given->c_str() + colon + 1, &end, 10);
      // The number must run to the end of the text, within 0..65535, and the address before the
      // colon must not be empty.
      if (port < 0 || port > 65535 || end == nullptr || *end != 0 || colon == 0) {
        return "--listen: ADDR:PORT, such as 127.0.0.1:8520";
      }
      options.address = given->substr(0, colon);
      options.port = static_cast<quint16>(port);
    }
  }
  // Parsing alone accepts the rest; only --gang and --job have no default.
  if (options.gang.empty() || options.job.empty()) return "--gang LIST and --job FILE are needed";
  return {};
}

// The control token: read from its file, or made there (mode 0600) when the file is missing.
std::string TokenFrom(const std::string& path, std::string& error) {
  QFile file(QString::fromStdString(path));
  if (file.exists()) {
    if (!file.open(QIODevice::ReadOnly)) {
      error = path + ": " + file.errorString().toStdString();
      return {};
    }
    // Surrounding whitespace, such as the trailing newline written below, is trimmed; a file
    // holding only whitespace is an error, and the caller stops on an empty token.
    std::string token = file.readAll().trimmed().toStdString();
    if (token.empty()) error = path + ": holds no token";
    return token;
  }
  std::error_code ignored;
  // Directory creation errors are ignored here; a directory that could not be made shows up as the
  // open error below.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  std::random_device random;
  std::string token;
  for (int i = 0; i < 32; ++i) {
    constexpr const char* kHex = "0123456789abcdef";
    // The low byte of each random_device draw gives two hex digits, so the token is 64 characters
    // long.
    const unsigned byte = random() & 0xFF;
    token += kHex[byte >> 4];
    token += kHex[byte & 0xF];
  }
  // O_EXCL refuses to overwrite a file that appeared since the exists check, and the file is
  // created with mode 0600 (less any umask bits).
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  const std::string line = token + "\n";
  // Both a failed open and a short write give an empty token with errno's text as the error.
  if (fd < 0 || ::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    error = path + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return {};
  }
  ::close(fd);
  return token;
}

// Header names are compared case-insensitively; the first match is returned, and an empty array
// when none matches.
QByteArray HeaderOf(const QHttpServerRequest& request, const QByteArray& name) {
  for (const auto& [key, value] : request.headers()) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

// zh_CN or en, from Accept-Language: the first of the reader's languages that we have.
std::string LanguageOf(const QHttpServerRequest& request) {
  // For example, "en-US,en;q=0.9,zh;q=0.8" gives en, since en-US has quality 1 and a later
  // language must have a strictly higher quality; an empty or unmatched header leaves zh_CN.
  const QByteArray accepted = HeaderOf(request, "Accept-Language");
  double best = -1;
  std::string language = "zh_CN";
  for (const QByteArray& part : accepted.split(',')) {
    const QList<QByteArray> pieces = part.trimmed().split(';');
    const QByteArray tag = pieces.value(0).trimmed().toLower();
    double quality = 1;
    for (int i = 1; i < pieces.size(); ++i) {
      const QByteArray piece = pieces[i].trimmed();
      if (piece.startsWith("q=")) quality = piece.mid(2).toDouble();
    }
    const char* ours = tag.startsWith("zh") ? "zh_CN" : tag.startsWith("en") ? "en" : nullptr;
    if (ours != nullptr && quality > best) {
      best = quality;
      language = ours;
    }
  }
  return language;
}

// Every JSON answer goes through here, with 200 as the default status.
QHttpServerResponse Json(const std::string& body, QHttpServerResponse::StatusCode status =
                                                      QHttpServerResponse::StatusCode::Ok) {
  return QHttpServerResponse("application/json", QByteArray::fromStdString(body), status);
}

QHttpServerResponse Error(QHttpServerResponse::StatusCode status, const std::string& message) {
  // Error bodies are always {"error": message}.
  return Json(nlohmann::json{{"error", message}}.dump(), status);
}

// A response through a responder kept for later: its body, type and status; a refused token
// also says which scheme it wants.
void Reply(QHttpServerResponder& responder, const QHttpServerResponse& response) {
  // Only the body, type and status carry over from the response, so the Bearer scheme header is
  // written again here for a 401.
  const QByteArray type = response.mimeType();
  if (response.statusCode() == QHttpServerResponse::StatusCode::Unauthorized) {
    responder.write(response.data(), {{"Content-Type", type}, {"WWW-Authenticate", "Bearer"}},
                    response.statusCode());
  } else {
    responder.write(response.data(), type, response.statusCode());
  }
}

// A self-pipe: the signal handler writes one byte to [1], and RunLineServer watches [0] in the
// event loop.
int gQuitPipe[2] = {-1, -1};

extern "C" void OnStopSignal(int) {
  const char byte = 1;
  // write is one of the calls allowed in a signal handler; its result is ignored, and the pipe is
  // non-blocking, so a full pipe cannot block the handler.
  [[maybe_unused]] const ssize_t written = ::write(gQuitPipe[1], &byte, 1);
}

// Owns the model, the supervised stations, the HTTP server and the event-stream clients, all
// driven from the Qt event loop.
class LineServer {
 public:
  // Members are built in declaration order: jobName_ copies job.name before model_ moves the job,
  // and stations_ exists before starter_ takes a reference to it.
  LineServer(Options options, JobInfo job, std::string storeUri, std::vector<app::GangStation> gang,
             std::string token, std::string program)
      : options_(std::move(options)),
        token_(std::move(token)),
        storeUri_(std::move(storeUri)),
        jobName_(job.name),
        model_(Names(gang), std::move(job)),
        stations_({[this](std::size_t s, supervisor::Stream stream, std::string_view line) {
                     OnLine(s, stream, line);
                   },
                   [this](std::size_t s, int status) { OnExit(s, status); }}),
        starter_(stations_, ChipStarter::Line{std::move(program), options_.job, options_.simulate,
                                              Ports(gang)}) {
    // Stations are added in gang order, the same order Names and Ports use, so one index means the
    // same station in the model, the supervisor and the starter.
    for (const app::GangStation& station : gang) stations_.Add(station.label);
    clock_.start();
    // Without the catalogue (a build without translations) the page stays in Chinese.
    englishLoaded_ = english_.load(":/i18n/corvane_en.qm");
    // A comment line every 15 s keeps idle streams open and lets Send find and drop clients that
    // have gone.
    keepAlive_.setInterval(15000);
    QObject::connect(&keepAlive_, &QTimer::timeout, [this] { Send(": keep-alive\n\n"); });
    keepAlive_.start();
    Routes();
  }

  // Each station's process, waiting for its first chip; the error when one could not start.
  std::string OpenStations() {
    // Stops at the first station that cannot start, reporting that station and errno; notifiers
    // are attached only once every station is up.
    for (std::size_t station = 0; station < stations_.Size(); ++station) {
      if (!starter_.Open(station)) {
        return stations_.Label(station) + ": " + std::strerror(errno);
      }
    }
    Watch();
    return {};
  }

  std::optional<quint16> Listen() {
    const quint16 port =
        server_.listen(QHostAddress(QString::fromStdString(options_.address)), options_.port);
    // A result of 0 means the listen failed; otherwise the bound port is returned, which matters
    // when port 0 was asked for.
    if (port == 0) return std::nullopt;
    return port;
  }

 private:
  // Each station's name in the API and its port. A station on a device path is named by the
  // path's last part (ttyUSB0), which a URL can carry; two of one name get their place after it.
  static std::vector<std::pair<std::string, std::string>> Names(
      const std::vector<app::GangStation>& gang) {
    // Example: two stations labelled /dev/ttyUSB0 become ttyUSB0 and ttyUSB0-2, where the suffix
    // is the station's 1-based place in the gang; a path ending in a slash is named "station".
    std::vector<std::pair<std::string, std::string>> names;
    std::map<std::string, int> seen;
    for (const app::GangStation& station : gang) {
      std::string name = station.label;
      if (name.find('/') != std::string::npos) {
        name = std::filesystem::path(name).filename().string();
        if (name.empty()) name = "station";
      }
      if (++seen[name] > 1) name += "-" + std::to_string(names.size() + 1);
      names.emplace_back(name, station.port);
    }
    return names;
  }
  // Indexed by station, for the --port argument of each station process.
  static std::vector<std::string> Ports(const std::vector<app::GangStation>& gang) {
    std::vector<std::string> ports;
    for (const app::GangStation& station : gang) ports.push_back(station.port);
    return ports;
  }

  // Milliseconds on a monotonic clock since construction; the model only compares these values
  // with each other.
  std::int64_t Now() const { return clock_.elapsed(); }

  // The header must begin with exactly "Bearer " (case and one space included), and the rest is
  // compared with TokensEqual.
  bool Authorized(const QHttpServerRequest& request) const {
    const QByteArray header = HeaderOf(request, "Authorization");
    constexpr std::string_view kBearer = "Bearer ";
    const std::string given = header.toStdString();
    if (!given.starts_with(kBearer)) return false;
    return TokensEqual(std::string_view(given).substr(kBearer.size()), token_);
  }

  // The 401 for routes that return a response directly; StartChip writes it through Reply instead.
  static QHttpServerResponse Unauthorized() {
    QHttpServerResponse response =
        Error(QHttpServerResponse::StatusCode::Unauthorized, "a valid bearer token is needed");
    response.addHeader("WWW-Authenticate", "Bearer");
    return response;
  }

  // Only the chip start and the stop need the token; reading state, events, the line view, metrics
  // and the page does not.
  void Routes() {
    using Method = QHttpServerRequest::Method;
    server_.route("/api/v1/stations", Method::Get,
                  [this](const QHttpServerRequest&) { return Json(model_.StationsJson(Now())); });
    server_.route("/api/v1/job", Method::Get,
                  [this](const QHttpServerRequest&) { return Json(model_.JobJson()); });
    // This route takes the responder, so StartChip can answer long after the request has been
    // handled.
    server_.route("/api/v1/stations/<arg>/start", Method::Post,
                  [this](const QString& name, const QHttpServerRequest& request,
                         QHttpServerResponder&& responder) {
                    StartChip(name.toStdString(), request, std::move(responder));
                  });
    server_.route("/api/v1/stop", Method::Post, [this](const QHttpServerRequest& request) {
      if (!Authorized(request)) return Unauthorized();
      // Stations between chips are marked Stopped and announced first.
      Broadcast(model_.Stopping(Now()));
      // A start still waiting for its station's last run to end is not begun.
      for (const std::size_t station : std::exchange(deferred_, {})) {
        const auto found = waiting_.find(station);
        if (found == waiting_.end()) continue;
        Reply(*found->second,
              Error(QHttpServerResponse::StatusCode::ServiceUnavailable, "the line is stopping"));
        waiting_.erase(found);
      }
      // A station waiting for a chip ends at once; one with a chip in hand stops it safely.
      starter_.CloseAll();
      // SIGTERM also reaches the stations between chips, whose input CloseAll has just closed.
      stations_.SignalAll(SIGTERM);
      return Json(R"({"stopping":true})");
    });
    // The server-sent event stream: the responder is kept open in clients_.
    server_.route("/api/v1/events", Method::Get,
                  [this](const QHttpServerRequest&, QHttpServerResponder&& responder) {
                    Subscribe(std::move(responder));
                  });
    server_.route("/api/v1/line", Method::Get,
                  [this](const QHttpServerRequest&) { return LineView(); });
    server_.route("/metrics", Method::Get, [this](const QHttpServerRequest&) {
      return QHttpServerResponse("text/plain; version=0.0.4; charset=utf-8",
                                 QByteArray::fromStdString(model_.MetricsText(Now())));
    });
    server_.route("/chart.js", Method::Get, [](const QHttpServerRequest&) {
      QFile file(kChartJs);
      if (!file.open(QIODevice::ReadOnly)) {
        return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
      }
      return QHttpServerResponse("text/javascript", file.readAll());
    });
    server_.route("/", Method::Get, [this](const QHttpServerRequest& request) {
      return QHttpServerResponse("text/html; charset=utf-8", Dashboard(request));
    });
  }

  // Every station that wrote to the job's store, on any host, read from the store itself.
  QHttpServerResponse LineView() {
    // The store is opened lazily, never created, and a failed open leaves store_ empty, so the
    // next request tries again.
    if (!store_) {
      production::StoreOptions options;
      options.createIfMissing = false;
      production::StoreOpening opening = production::OpenResultsStore(storeUri_, options);
      if (!opening.store) {
        return Error(QHttpServerResponse::StatusCode::ServiceUnavailable, opening.error);
      }
      store_ = std::move(opening.store);
    }
    std::string error;
    const auto rows = store_->Rows(error);
    if (!rows) {
      store_.reset();  // opened again at the next request: the server may be back by then
      return Error(QHttpServerResponse::StatusCode::ServiceUnavailable, error);
    }
    return Json(LineViewJson(*rows, jobName_, production::StoreNameOf(storeUri_)));
  }

  QByteArray Dashboard(const QHttpServerRequest& request) {
    // --language overrides the reader's Accept-Language header.
    const std::string language = options_.language ? *options_.language : LanguageOf(request);
    nlohmann::json texts;
    for (const text::Text& entry : kDashboardTexts) {
      QString said = QString::fromUtf8(entry.source);
      // English is used only when the catalogue loaded and holds a non-empty translation;
      // otherwise the Chinese source is used.
      if (language == "en" && englishLoaded_) {
        const QString english = english_.translate(entry.context, entry.source, entry.id);
        if (!english.isEmpty()) said = english;
      }
      texts[entry.id] = said.toStdString();
    }
    QFile page(":/line/dashboard.html");
    page.open(QIODevice::ReadOnly);
    QByteArray html = page.readAll();
    // The page's placeholders are filled with the language tag, the texts as one JSON object, and
    // the title text.
    html.replace("__LANG__", language == "en" ? "en" : "zh-CN");
    html.replace("__TEXTS__", QByteArray::fromStdString(texts.dump()));
    html.replace("__TITLE__", QByteArray::fromStdString(texts["title"].get<std::string>()));
    return html;
  }

  // The checks run in order: token (401), station name (404), then busy (409) when a chip is
  // running or a start is already waiting.
  void StartChip(const std::string& name, const QHttpServerRequest& request,
                 QHttpServerResponder&& responder) {
    if (!Authorized(request)) {
      Reply(responder, Unauthorized());
      return;
    }
    const std::optional<std::size_t> station = model_.Find(name);
    if (!station) {
      Reply(responder,
            Error(QHttpServerResponse::StatusCode::NotFound, "no station named " + name));
      return;
    }
    if (model_.Station(*station).chipRunning || waiting_.count(*station) != 0) {
      Reply(responder,
            Error(QHttpServerResponse::StatusCode::Conflict, name + " is running a chip"));
      return;
    }
    // The answer waits for the chip's number, which the station reserves in the store and
    // announces as the chip starts; the chip's end follows on the events.
    waiting_.emplace(*station, std::make_unique<QHttpServerResponder>(std::move(responder)));
    // A station whose last chip did not pass is ending its run: a "go" written to it now would
    // be lost with it. The chip starts on its next process, once this one is gone.
    if (ending_.count(*station) != 0) {
      deferred_.insert(*station);
      return;
    }
    Begin(*station);
  }

  // Starts the chip a start asked for, whose answer waits.
  void Begin(std::size_t station) {
    if (!starter_.Start(station)) {
      // errno comes from the failed Start, which may have had to start the process again first.
      const std::string problem = model_.Station(station).name + ": " + std::strerror(errno);
      const auto found = waiting_.find(station);
      if (found != waiting_.end()) {
        Reply(*found->second, Error(QHttpServerResponse::StatusCode::ServiceUnavailable, problem));
        waiting_.erase(found);
      }
      return;
    }
    // A restarted process has a new output descriptor that needs its notifier.
    Watch();
    Broadcast(model_.ChipStarted(station, Now()));
  }

  // Answers 202 with the station and serial, plus the result when known. The chip start, the chip
  // end and the process exit all call this, and only the first one still finds the responder.
  void Answer(std::size_t station, const std::optional<std::uint64_t>& serial,
              const std::string& result) {
    const auto found = waiting_.find(station);
    if (found == waiting_.end()) return;
    nlohmann::json body{{"station", model_.Station(station).name},
                        {"serial", serial ? nlohmann::json(*serial) : nlohmann::json(nullptr)}};
    if (!result.empty()) body["result"] = result;
    Reply(*found->second, Json(body.dump(), QHttpServerResponse::StatusCode::Accepted));
    waiting_.erase(found);
  }

  void Subscribe(QHttpServerResponder&& responder) {
    auto client = std::make_unique<QHttpServerResponder>(std::move(responder));
    // The status line and headers go out now; the body is written later, one event at a time.
    client->writeStatusLine(QHttpServerResponder::StatusCode::Ok);
    client->writeHeaders({{"Content-Type", "text/event-stream"},
                          {"Cache-Control", "no-cache"},
                          {"Connection", "keep-alive"}});
    // The QPointer becomes null once the socket is destroyed, and Write checks for that.
    QPointer<QTcpSocket> socket(client->socket());
    clients_.push_back(Client{std::move(client), socket});
    // The current state first, so that a new reader needs no second request; written once the
    // server is done with the request, which holds back what is written while it handles it.
    QTimer::singleShot(0, [this, socket] {
      for (Client& client : clients_) {
        if (client.socket != socket) continue;
        Write(client,
              R"(data: {"event":"hello","stations":)" + model_.StationsJson(Now()) + "}\n\n");
      }
    });
  }

  struct Client {
    std::unique_ptr<QHttpServerResponder> responder;
    QPointer<QTcpSocket> socket;
  };

  // Returns false for a socket that is gone or no longer connected, and Send then drops that
  // client.
  static bool Write(Client& client, const std::string& text) {
    if (!client.socket || client.socket->state() != QAbstractSocket::ConnectedState) return false;
    client.responder->writeBody(text.data(), static_cast<qint64>(text.size()));
    client.socket->flush();
    return true;
  }

  void Send(const std::string& text) {
    for (auto it = clients_.begin(); it != clients_.end();) {
      if (Write(*it, text)) {
        ++it;
      } else {
        it = clients_.erase(it);
      }
    }
  }

  // Each event stamped with the wall-clock time the server learned it, for a client that wants
  // to know how old what it reads is.
  void Broadcast(const std::vector<std::string>& events) {
    const std::int64_t wall = QDateTime::currentMSecsSinceEpoch();
    for (const std::string& event : events) {
      // Parsing does not throw: text that is not a JSON object is sent unstamped, as it came.
      nlohmann::ordered_json object = nlohmann::ordered_json::parse(event, nullptr, false);
      if (object.is_object()) object["time_unix_ms"] = wall;
      // Each event is one server-sent event message: a data: line followed by a blank line.
      Send("data: " + (object.is_object() ? object.dump() : event) + "\n\n");
    }
  }

  void OnLine(std::size_t station, supervisor::Stream stream, std::string_view line) {
    // Standard error is not parsed for events; OnExit reads its last line as the reason.
    if (stream != supervisor::Stream::Out) return;
    const std::optional<StationEvent> event = ParseStationLine(line);
    // Lines that are not station events are dropped.
    if (!event) return;
    Broadcast(model_.Apply(station, *event, Now()));
    if (event->kind == StationEvent::Kind::ChipStart) Answer(station, event->serial, {});
    if (event->kind == StationEvent::Kind::ChipEnd) {
      // A station's run ends at its first chip that did not pass.
      if (event->result != "pass") ending_.insert(station);
      Answer(station, event->serial, event->result);
    }
  }

  void OnExit(std::size_t station, int status) {
    const std::string reason = stations_.LastLine(station, supervisor::Stream::Err);
    // Once the process is gone, a start no longer needs to wait for it.
    ending_.erase(station);
    Broadcast(model_.ProcessEnded(station, status, reason, Now()));
    if (deferred_.erase(station) != 0) {
      // Begin answers this start, through the chip's start event or an error, so no answer is
      // written here.
      Begin(station);
      return;
    }
    // A start still waiting when its process exits is answered with result "error" and a null
    // serial.
    Answer(station, std::nullopt, "error");
  }

  // A notifier for each output that has none yet; the ended ones go.
  void Watch() {
    // Only descriptors without a notifier get one, so calling this again after each start is
    // harmless.
    const std::vector<int> open = stations_.OutputFds();
    for (int fd : open) {
      if (notifiers_.count(fd) != 0) continue;
      auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
      QObject::connect(notifier.get(), &QSocketNotifier::activated, [this, fd] {
        // After the supervisor has read the descriptor, any outputs that have closed lose their
        // notifiers.
        stations_.Readable(fd);
        Prune();
      });
      notifiers_.emplace(fd, std::move(notifier));
    }
  }

  void Prune() {
    const std::vector<int> open = stations_.OutputFds();
    for (auto it = notifiers_.begin(); it != notifiers_.end();) {
      if (std::find(open.begin(), open.end(), it->first) != open.end()) {
        ++it;
        continue;
      }
      it->second->setEnabled(false);
      // Prune runs inside a notifier's own activated signal, so the notifier is disabled now and
      // deleted later from the event loop rather than at once.
      it->second.release()->deleteLater();
      it = notifiers_.erase(it);
    }
  }

  // The declaration order below is the construction order that the constructor relies on.
  Options options_;
  std::string token_;
  std::string storeUri_;
  std::string jobName_;
  std::unique_ptr<production::ResultsStore> store_;  // the line view's, opened at its first use
  LineModel model_;
  supervisor::StationSupervisor stations_;
  ChipStarter starter_;
  QHttpServer server_;
  QElapsedTimer clock_;
  QTranslator english_;
  bool englishLoaded_ = false;
  QTimer keepAlive_;
  std::map<int, std::unique_ptr<QSocketNotifier>> notifiers_;
  // Start responders waiting for their answer, keyed by station index.
  std::map<std::size_t, std::unique_ptr<QHttpServerResponder>> waiting_;
  std::set<std::size_t> ending_;    // stations whose process ends after a chip that failed
  std::set<std::size_t> deferred_;  // starts waiting for such a process to be gone
  // Open event streams; Send removes the ones that can no longer be written.
  std::vector<Client> clients_;
};

// Copies what the API may show; a postgres URI is shown only as "postgresql", an empty one as
// "sqlite", and any other URI as it is.
JobInfo JobInfoOf(const production::Job& job, const std::string& file) {
  JobInfo info;
  info.file = file;
  info.name = job.name;
  info.device = job.device;
  info.image = job.image;
  info.imageCrc32 = production::Crc32Text(job.imageCrc32);
  info.steps = job.steps;
  const std::string uri = job.ResultsUri();
  info.store = uri.starts_with("postgres") ? "postgresql" : uri.empty() ? "sqlite" : uri;
  return info;
}

}  // namespace

// Exits with 2 for bad options, gang, job or token, with 3 when stations, listening or the quit
// pipe fail, and otherwise with the event loop's code.
int RunLineServer(const std::vector<std::string>& args) {
  constexpr const char* kProgram = "corvane_line";
  Options options;
  if (std::string error = ParseOptions(args, options); !error.empty()) {
    std::cerr << kProgram << ": " << error << '\n';
    return 2;
  }
  const app::GangListParse gang = app::ParseGangList(options.gang);
  if (gang.stations.empty()) {
    std::cerr << kProgram << ": --gang: " << gang.error << '\n';
    return 2;
  }
  const production::JobRead job = production::ReadJob(options.job);
  if (!job.job) {
    std::cerr << kProgram << ": --job " << options.job << ": " << job.error << '\n';
    return 2;
  }
  std::string tokenError;
  const std::string token = TokenFrom(options.tokenFile, tokenError);
  if (token.empty()) {
    std::cerr << kProgram << ": --token-file " << tokenError << '\n';
    return 2;
  }
  const std::string self = supervisor::ThisProgram();
  // The station program is corvane_prog in this executable's own directory.
  const std::string program = (std::filesystem::path(self).parent_path() / "corvane_prog").string();
  // The job path is made absolute before it is passed to the stations and shown as the job's file.
  const std::string jobPath = std::filesystem::absolute(options.job).string();
  options.job = jobPath;
  // A client gone mid-answer or a station gone mid-line is no reason to end the line.
  ::signal(SIGPIPE, SIG_IGN);
  // A job without its own results URI uses the default store.
  const std::string storeUri =
      job.job->ResultsUri().empty() ? production::DefaultStoreUri() : job.job->ResultsUri();
  LineServer server(options, JobInfoOf(*job.job, jobPath), storeUri, gang.stations, token, program);
  if (std::string error = server.OpenStations(); !error.empty()) {
    std::cerr << kProgram << ": " << error << '\n';
    return 3;
  }
  const std::optional<quint16> port = server.Listen();
  if (!port) {
    std::cerr << kProgram << ": --listen " << options.address << ':' << options.port
              << ": cannot listen there\n";
    return 3;
  }
  std::cout << "listening on http://" << options.address << ':' << *port << "/" << std::endl;
  std::cout << "token in " << options.tokenFile << std::endl;
  // Until the sigaction calls below, SIGTERM and SIGINT keep their default action.
  if (::pipe2(gQuitPipe, O_CLOEXEC | O_NONBLOCK) != 0) return 3;
  QSocketNotifier quit(gQuitPipe[0], QSocketNotifier::Read);
  // Any byte on the pipe quits the loop, and exec then returns.
  QObject::connect(&quit, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
  // sa_flags stays 0, so there is no SA_RESTART.
  struct sigaction action {};
  action.sa_handler = &OnStopSignal;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
  return QCoreApplication::exec();
}

}  // namespace corvane::line
