// Batch runs with --json against the in-process programmer on virtual time: every line of stdout
// is one JSON object, and together they tell what the text output tells and more.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../events_schema.h"
#include "app/batch/batch.h"
#include "app/batch/json_events.h"
#include "batch_run_fixture.h"
#include "data/checksum.h"
#include "emulator/emulated_port.h"
#include "emulator/krt520_emulator.h"
#include "platform/fakes/counting_beeper.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/memory_settings.h"
#include "protocol/frames.h"

namespace corvane::app {
namespace {

using Json = nlohmann::json;
using Events = std::vector<Json>;

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class JsonRun : public BatchRunFixture {
 protected:
  // The run with --json; every line must parse as an object with an event name, and the schema
  // must take it.
  int Run(std::vector<std::string> args) {
    args.push_back("--json");
    BatchIo io = Streams();
    io.watchStop = [this](platform::StopRequest* request) { stop = request; };
    io.exitStatus = exitStatus;
    return RunLine(args, ProgrammerEdition(), io);
  }
  // The same line without --json: what the text output says.
  std::string TextRun(const std::vector<std::string>& args) {
    std::ostringstream text;
    EXPECT_EQ(RunLine(args, ProgrammerEdition(), BatchIo{text, err, false}), kBatchSucceeded);
    EXPECT_TRUE(parse.options);
    return text.str();
  }
  Events Parsed() const {
    EXPECT_TRUE(events_schema::MatchesSchema(out.str()));
    Events events;
    for (const std::string& line : SplitLines(out.str())) {
      Json object = Json::parse(line, nullptr, false);
      EXPECT_TRUE(object.is_object()) << "not a JSON object: " << line;
      EXPECT_TRUE(object.contains("event")) << line;
      events.push_back(std::move(object));
    }
    return events;
  }
  static Events Only(const Events& events, const std::string& name) {
    Events some;
    for (const Json& event : events) {
      if (event.at("event") == name) some.push_back(event);
    }
    return some;
  }
  static Json StepEnd(const Events& events, const std::string& step) {
    for (const Json& event : Only(events, "step_end")) {
      if (event.at("step") == step) return event;
    }
    ADD_FAILURE() << "no step_end of " << step;
    return Json::object();
  }
  std::filesystem::path TempFile(const std::string& name, const std::string& bytes) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("corvane_batch_json_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }

  platform::StopRequest* stop = nullptr;
  std::function<int(int)> exitStatus = nullptr;
};

// The whole run: its start, each step's start and end, the texts in order, progress on the
// session's clock, and the summary with the chip's checksum.
TEST_F(JsonRun, ASuccessfulAutoTellsEverythingAsObjects) {
  const auto image = TempFile("nine.bin", "123456789");
  const std::vector<std::string> line = {"--simulate", "--device",     "AT89C2051",
                                         "--load",     image.string(), "auto"};
  const std::vector<std::string> textLines = SplitLines(TextRun(line));
  ASSERT_EQ(Run(line), kBatchSucceeded) << out.str() << err.str();
  const Events events = Parsed();
  ASSERT_GE(events.size(), 4u);

  const Json& start = events.front();
  EXPECT_EQ(start.at("event"), "run_start");
  EXPECT_EQ(start.at("program"), "corvane_prog");
  EXPECT_EQ(start.at("version"), CORVANE_VERSION);
  EXPECT_EQ(start.at("device"), "AT89C2051");
  EXPECT_EQ(start.at("port"), "simulated");
  EXPECT_EQ(start.at("port_path"), "simulated");
  EXPECT_EQ(start.at("image"), image.string());
  EXPECT_EQ(start.at("image_crc32"), "CBF43926");
  EXPECT_EQ(start.at("signature"), "1E 21 FF");

  // Each step starts, then ends before the next starts; auto's own steps run inside it.
  std::vector<std::string> order;
  for (const Json& event : events) {
    const std::string name = event.at("event");
    if (name == "step_start") order.push_back("+" + event.at("step").get<std::string>());
    if (name == "step_end") {
      order.push_back("-" + event.at("step").get<std::string>());
      const bool inner = order.size() > 2 && event.at("step") != "auto" &&
                         std::find(order.begin(), order.end(), "+auto") != order.end();
      EXPECT_EQ(event.at("parent"), inner ? Json("auto") : Json(nullptr)) << event;
      EXPECT_EQ(event.at("result"), "pass") << event;
      EXPECT_TRUE(event.at("failure").is_null()) << event;
      EXPECT_GE(event.at("duration_ms").get<long>(), 0);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"+open_port", "-open_port", "+load", "-load", "+auto",
                                             "+signature", "-signature", "+erase", "-erase",
                                             "+blank", "-blank", "+program", "-program", "+verify",
                                             "-verify", "+lock", "-lock", "-auto"}));
  EXPECT_GT(StepEnd(events, "auto").at("duration_ms").get<long>(), 0) << "virtual time passed";

  // The texts are the text mode's lines, in order, each with its kind, title and id.
  std::vector<std::string> said;
  for (const Json& message : Only(events, "message")) {
    for (const char* key : {"step", "kind", "title", "title_id", "text", "text_id"}) {
      EXPECT_TRUE(message.contains(key)) << key << " in " << message;
    }
    // Every text has its catalogue entry: a script may key on the id, whatever the language.
    EXPECT_NE(message.at("text_id").get<std::string>(), "") << message;
    const std::string kind = message.at("kind");
    const std::string text = message.at("text");
    said.push_back(kind == "box" ? "[" + message.at("title").get<std::string>() + "] " + text
                                 : text);
  }
  ASSERT_FALSE(said.empty());
  const std::string lastSpeaker = Only(events, "message").back().at("step");
  EXPECT_TRUE(lastSpeaker == "auto" || lastSpeaker == "lock") << lastSpeaker;
  EXPECT_EQ(said, textLines);

  // Progress: of the load and of auto's transfers, each step's its own: it rises, never two
  // within the throttle but for the closing 100, and every step that showed some reaches 100.
  const Events progress = Only(events, "progress");
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress.back().at("step"), "verify");
  std::map<std::string, std::vector<Json>> byStep;
  for (const Json& p : progress) {
    const std::string step = p.at("step");
    EXPECT_TRUE(step == "load" || step == "program" || step == "verify" || step == "blank" ||
                step == "erase")
        << p;
    EXPECT_GE(p.at("percent").get<int>(), 0);
    EXPECT_LE(p.at("percent").get<int>(), 100);
    byStep[step].push_back(p);
  }
  for (const auto& [step, list] : byStep) {
    EXPECT_EQ(list.back().at("percent"), 100) << step;
    for (std::size_t i = 1; i < list.size(); ++i) {
      EXPECT_LE(list[i - 1].at("percent").get<int>(), list[i].at("percent").get<int>()) << step;
      if (i + 1 < list.size()) {
        EXPECT_GE(list[i].at("time_ms").get<long>() - list[i - 1].at("time_ms").get<long>(),
                  JsonEvents::kProgressEveryMs)
            << step;
      }
    }
  }
  ASSERT_TRUE(byStep.contains("program"));
  ASSERT_TRUE(byStep.contains("verify"));

  const Json& summary = events.back();
  EXPECT_EQ(summary.at("event"), "summary");
  EXPECT_EQ(summary.at("exit_status"), 0);
  EXPECT_EQ(summary.at("result"), "pass");
  EXPECT_TRUE(summary.at("failed_step").is_null());
  EXPECT_TRUE(summary.at("failure").is_null());
  ASSERT_EQ(summary.at("steps").size(), 9u) << "open_port, load, auto and auto's six";
  EXPECT_EQ(summary.at("steps")[2].at("step"), "auto");
  EXPECT_TRUE(summary.at("steps")[2].at("parent").is_null());
  EXPECT_EQ(summary.at("steps")[8].at("step"), "lock");
  EXPECT_EQ(summary.at("steps")[8].at("parent"), "auto");
  EXPECT_EQ(summary.at("steps")[2].at("duration_ms"), StepEnd(events, "auto").at("duration_ms"));
  EXPECT_GE(summary.at("duration_ms").get<long>(),
            StepEnd(events, "auto").at("duration_ms").get<long>());
  std::string chip(2048, '\xFF');
  chip.replace(0, 9, "123456789");
  const data::BufferChecksum expected =
      data::ChecksumOf(std::span(reinterpret_cast<const std::uint8_t*>(chip.data()), chip.size()));
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08X", expected.crc32);
  ASSERT_TRUE(summary.at("chip_checksum").is_object()) << summary;
  EXPECT_EQ(summary.at("chip_checksum").at("bytes"), 2048);
  EXPECT_EQ(summary.at("chip_checksum").at("crc32"), crc);
  EXPECT_TRUE(err.str().empty()) << err.str();
}

// A long paced read reports its progress steadily, a few times a second of the session's clock
// and never more, however many blocks go by.
TEST_F(JsonRun, ProgressIsThrottledOnTheSessionsClock) {
  programmer.knobs.paced = true;
  ASSERT_EQ(Run({"--simulate", "--device", "ST27C512", "read"}), kBatchSucceeded) << err.str();
  const Events events = Parsed();
  const long readMs = StepEnd(events, "read").at("duration_ms");
  ASSERT_GT(readMs, 2000) << "64 KiB at the line's pace";
  const Events progress = Only(events, "progress");
  EXPECT_LE(static_cast<long>(progress.size()), readMs / JsonEvents::kProgressEveryMs + 1);
  EXPECT_GE(static_cast<long>(progress.size()), readMs / JsonEvents::kProgressEveryMs / 2);
  for (std::size_t i = 1; i < progress.size(); ++i) {
    EXPECT_LE(progress[i - 1].at("percent").get<int>(), progress[i].at("percent").get<int>());
  }
  ASSERT_TRUE(events.back().at("chip_checksum").is_object()) << "a read proves what the chip holds";
  EXPECT_EQ(events.back().at("chip_checksum").at("bytes"), 65536);
}

// A cell that will not take its byte: verify fails, and the run says which step, with what.
TEST_F(JsonRun, AVerifyMismatchEndsItsStepWithTheFailure) {
  programmer.knobs.disturbedCell = 0x10;
  EXPECT_EQ(
      Run({"--simulate", "--device", "AT89C2051", "--fill", "0x5A", "program", "verify", "lock"}),
      kBatchFailed);
  const Events events = Parsed();
  EXPECT_EQ(StepEnd(events, "program").at("result"), "pass");
  const Json verify = StepEnd(events, "verify");
  EXPECT_EQ(verify.at("result"), "fail");
  ASSERT_TRUE(verify.at("failure").is_object());
  EXPECT_EQ(verify.at("failure").at("kind"), "verify_mismatch");
  EXPECT_EQ(verify.at("failure").at("address"), 0x10);
  EXPECT_EQ(verify.at("failure").at("expected"), "5A");
  EXPECT_EQ(verify.at("failure").at("found"), "00");
  EXPECT_TRUE(Only(events, "step_start").back().at("step") == "verify") << "lock never started";
  const Json& summary = events.back();
  EXPECT_EQ(summary.at("event"), "summary");
  EXPECT_EQ(summary.at("exit_status"), 1);
  EXPECT_EQ(summary.at("result"), "fail");
  EXPECT_EQ(summary.at("failed_step"), "verify");
  EXPECT_EQ(summary.at("failure"), verify.at("failure"));
  EXPECT_TRUE(summary.at("chip_checksum").is_null()) << "the chip holds what program left";
}

// A question box is reported with its title, icon and the answer batch mode gave it.
TEST_F(JsonRun, ABoxCarriesItsIconAndTheAnswerGiven) {
  programmer.knobs.signature = std::array<std::uint8_t, 3>{0x1E, 0x51, 0x06};
  const struct {
    bool continueAfterMismatch;
    const char* answer;
    int status;
  } cases[] = {{false, "yes", kBatchFailed}, {true, "no", kBatchSucceeded}};
  for (const auto& c : cases) {
    std::vector<std::string> line = {"--simulate", "--device", "AT89C2051", "erase"};
    if (c.continueAfterMismatch) line.push_back("--continue");
    EXPECT_EQ(Run(line), c.status) << c.answer;
    const Events boxes = Only(Parsed(), "message");
    const auto box = std::find_if(boxes.begin(), boxes.end(),
                                  [](const Json& m) { return m.at("kind") == "box"; });
    ASSERT_NE(box, boxes.end()) << out.str();
    EXPECT_EQ(box->at("title"), "请选择");
    EXPECT_EQ(box->at("icon"), "question");
    EXPECT_EQ(box->at("answer"), c.answer);
    EXPECT_EQ(box->at("step"), "erase");
    EXPECT_NE(box->at("text").get<std::string>().find('\n'), std::string::npos)
        << "the text keeps its line break";
  }
}

// No reply at all: the erase waits out its time on the fake clock and fails.
TEST_F(JsonRun, ATimeOutEndsItsStepWithTheFailure) {
  programmer.knobs.faultCommand = protocol::kEraseCommand;
  programmer.knobs.silent = true;
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "erase", "program"}), kBatchStationFailed);
  const Events events = Parsed();
  const Json erase = StepEnd(events, "erase");
  EXPECT_EQ(erase.at("result"), "fail");
  EXPECT_EQ(erase.at("failure").at("kind"), "header_timeout");
  EXPECT_GT(erase.at("duration_ms").get<long>(), 0) << "the wait was on the session's clock";
  EXPECT_EQ(FramesOf(protocol::kProgramBlockCommand), 0u);
  EXPECT_EQ(events.back().at("failed_step"), "erase");
  EXPECT_EQ(events.back().at("exit_status"), 3);
  EXPECT_EQ(events.back().at("result"), "error") << "the station failed, not the chip";
}

// A stop in a transfer: the step ends as stopped, and the summary carries the exit status the
// process ends with (128 + the signal).
TEST_F(JsonRun, AStopEndsItsStepAsStopped) {
  programmer.knobs.paced = true;
  timing.clock.SetOnPump([this] {
    if (stop != nullptr && FramesOf(protocol::kProgramBlockCommand) >= 4) stop->Request();
  });
  exitStatus = [](int status) { return status == kBatchStopped ? 128 + 15 : status; };
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "--fill", "0x5A", "program", "verify"}),
            kBatchStopped);
  const Events events = Parsed();
  const Json program = StepEnd(events, "program");
  EXPECT_EQ(program.at("result"), "stopped");
  EXPECT_EQ(program.at("failure").at("kind"), "stopped");
  EXPECT_EQ(Only(events, "step_start").back().at("step"), "program") << "verify never started";
  const Json& summary = events.back();
  EXPECT_EQ(summary.at("exit_status"), 143);
  EXPECT_EQ(summary.at("result"), "stopped");
  EXPECT_EQ(summary.at("failed_step"), "program");
}

// A usage error found by the run (no port chosen, none saved) is its only object.
TEST_F(JsonRun, AUsageErrorIsTheOneObjectOfItsRun) {
  EXPECT_EQ(Run({"--device", "AT89C2051", "erase"}), kBatchUsageError);
  const Events events = Parsed();
  ASSERT_EQ(events.size(), 1u) << out.str();
  EXPECT_EQ(events[0].at("event"), "usage_error");
  EXPECT_EQ(events[0].at("exit_status"), 2);
  EXPECT_EQ(events[0].at("program"), "corvane_prog");
  EXPECT_EQ(events[0].at("message"), "no port saved yet; give --port N or --port PATH");
  EXPECT_EQ(err.str(), "corvane_prog: no port saved yet; give --port N or --port PATH\n");
}

// Each kind of failure names its kind, in the one number format: addresses and counts numbers,
// byte values, heads and signatures hex strings; the summary names the innermost failed step.
TEST_F(JsonRun, EveryFailureNamesItsKindInTheOneNumberFormat) {
  const struct Case {
    const char* name;
    std::function<void(emulator::Krt520Knobs&)> knobs;
    std::vector<std::string> line;
    const char* step;
    const char* parent;  // null for a step of the run
    Json failure;        // the keys that must hold these values; the rest must be null
  } cases[] = {
      {"verify mismatch",
       [](emulator::Krt520Knobs& k) { k.disturbedCell = 0x10; },
       {"--simulate", "--device", "AT89C2051", "--fill", "0x5A", "program", "verify"},
       "verify",
       nullptr,
       {{"kind", "verify_mismatch"}, {"address", 0x10}, {"expected", "5A"}, {"found", "00"}}},
      {"no reply",
       [](emulator::Krt520Knobs& k) {
         k.faultCommand = protocol::kEraseCommand;
         k.silent = true;
       },
       {"--simulate", "--device", "AT89C2051", "erase"},
       "erase",
       nullptr,
       {{"kind", "header_timeout"}}},
      {"bad head",
       [](emulator::Krt520Knobs& k) {
         k.faultCommand = protocol::kEraseCommand;
         k.wrongHead = true;
       },
       {"--simulate", "--device", "AT89C2051", "erase"},
       "erase",
       nullptr,
       {{"kind", "bad_head"}, {"found", "4E 47"}}},
      {"device error",
       [](emulator::Krt520Knobs& k) {
         k.faultCommand = protocol::kEraseCommand;
         k.errorNumber = 7;
       },
       {"--simulate", "--device", "AT89C2051", "erase"},
       "erase",
       nullptr,
       {{"kind", "device_error"}, {"error_number", 7}}},
      {"wrong signature inside auto",
       [](emulator::Krt520Knobs& k) {
         k.signature = std::array<std::uint8_t, 3>{0x1E, 0x51, 0x06};
       },
       {"--simulate", "--device", "AT89C2051", "--fill", "0x5A", "auto"},
       "signature",
       "auto",
       {{"kind", "wrong_signature"}, {"expected", "1E 21 FF"}, {"found", "1E 51 06"}}},
      {"erase inside auto",
       [](emulator::Krt520Knobs& k) {
         k.faultCommand = protocol::kEraseCommand;
         k.errorNumber = 3;
       },
       {"--simulate", "--device", "AT89C2051", "--fill", "0x5A", "auto"},
       "erase",
       "auto",
       {{"kind", "device_error"}, {"error_number", 3}}},
      {"a port path that does not exist",
       [](emulator::Krt520Knobs&) {},
       {"--port", "/dev/corvane-no-such-port", "--device", "AT89C2051", "erase"},
       "open_port",
       nullptr,
       {{"kind", "port_missing"}, {"port_path", "/dev/corvane-no-such-port"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    programmer.knobs = {};
    c.knobs(programmer.knobs);
    const int status = Run(c.line);
    EXPECT_NE(status, kBatchSucceeded);
    const Events events = Parsed();
    ASSERT_FALSE(events.empty()) << err.str();
    const Json end = StepEnd(events, c.step);
    EXPECT_EQ(end.at("result"), "fail") << end;
    EXPECT_EQ(end.at("parent"), c.parent ? Json(c.parent) : Json(nullptr)) << end;
    ASSERT_TRUE(end.at("failure").is_object()) << end;
    for (const auto& [key, value] : end.at("failure").items()) {
      if (key == "bytes_expected" || key == "bytes_received") continue;  // a time-out's counts
      EXPECT_EQ(value, c.failure.contains(key) ? c.failure.at(key) : Json(nullptr)) << key;
    }
    const Json& summary = events.back();
    EXPECT_EQ(summary.at("event"), "summary");
    EXPECT_EQ(summary.at("exit_status"), status);
    EXPECT_EQ(summary.at("failed_step"), c.step) << "the innermost step that failed";
    EXPECT_EQ(summary.at("failed_parent"), c.parent ? Json(c.parent) : Json(nullptr));
    EXPECT_EQ(summary.at("failure"), end.at("failure"));
    if (c.parent != nullptr) {
      EXPECT_EQ(StepEnd(events, c.parent).at("result"), "fail") << "auto fails with its step";
    }
    // Every text the run showed names its catalogue entry, composed boxes too.
    for (const Json& message : Only(events, "message")) {
      if (message.at("kind") == "error_line") continue;
      EXPECT_FALSE(message.at("text_id").is_null()) << message;
    }
  }
}

// The failure object in the one format, whatever kind: a time-out's expected and found are
// counts of reply bytes (numbers), a signature keeps its width even with a leading zero byte, a
// head its two bytes, a port its number and path.
TEST(JsonEventsParts, FailuresKeepTheOneNumberFormat) {
  const auto failure = [](link::FailureKind kind, std::optional<std::uint32_t> expected,
                          std::optional<std::uint32_t> found) {
    link::Failure f = link::MakeFailure(kind);
    f.expected = expected;
    f.found = found;
    return f;
  };
  link::Failure port = link::MakeFailure(link::FailureKind::PortBusy);
  port.number = 5;
  port.path = "/dev/ttyS4";
  const struct {
    link::Failure failure;
    Json expected;  // the keys that must hold these values; the rest must be null
  } cases[] = {
      {failure(link::FailureKind::HeaderTimeout, 5, 0),
       {{"kind", "header_timeout"}, {"bytes_expected", 5}, {"bytes_received", 0}}},
      {failure(link::FailureKind::BodyTimeout, 9, 4),
       {{"kind", "body_timeout"}, {"bytes_expected", 9}, {"bytes_received", 4}}},
      {failure(link::FailureKind::WrongSignature, 0x1E51FF, 0x0000FF),
       {{"kind", "wrong_signature"}, {"expected", "1E 51 FF"}, {"found", "00 00 FF"}}},
      {failure(link::FailureKind::BadHead, std::nullopt, 0x0047),
       {{"kind", "bad_head"}, {"found", "00 47"}}},
      {failure(link::FailureKind::NotBlank, 0xFF, 0x00),
       {{"kind", "not_blank"}, {"expected", "FF"}, {"found", "00"}}},
      {port, {{"kind", "port_busy"}, {"port_number", 5}, {"port_path", "/dev/ttyS4"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.dump());
    platform::fakes::FakeClock clock;
    std::ostringstream out;
    JsonEvents json(out, clock);
    RunStart start;
    start.signature = "1E 51 FF";
    json.RunStarted(start);
    json.StepStarted("erase");
    json.StepEnded(StepResult::Fail, c.failure);
    json.Finished(1);
    EXPECT_TRUE(events_schema::MatchesSchema(out.str()));
    const std::vector<std::string> lines = SplitLines(out.str());
    ASSERT_EQ(lines.size(), 4u);
    const Json object = Json::parse(lines[2]).at("failure");
    for (const auto& [key, value] : object.items()) {
      EXPECT_EQ(value, c.expected.contains(key) ? c.expected.at(key) : Json(nullptr)) << key;
    }
    EXPECT_EQ(Json::parse(lines[3]).at("failure"), object);
  }
}

// The checker the tests lean on does refuse: an unknown event, a key the schema does not name,
// a byte value as a number.
TEST(JsonEventsParts, TheSchemaRefusesWhatItDoesNotDescribe) {
  EXPECT_TRUE(events_schema::MatchesSchema(
      R"({"event":"usage_error","program":"corvane_prog","message":"m","exit_status":2})"));
  for (
      const char* line :
      {R"({"event":"bogus"})",
       R"({"event":"usage_error","program":"p","message":"m","exit_status":2,"extra":1})",
       R"({"event":"step_end","time_ms":1,"step":"erase","parent":null,"result":"fail","duration_ms":0,"failure":{"kind":"not_blank","address":0,"last":null,"expected":255,"found":"00","bytes_expected":null,"bytes_received":null,"error_number":null,"port_number":null,"port_path":null}})"}) {
    EXPECT_FALSE(events_schema::MatchesSchema(line)) << line;
  }
}

// What batch mode itself says on stderr when a port path is missing or a file cannot be read
// is a message too: a script reading stdout alone learns why.
TEST_F(JsonRun, BatchModesOwnErrorsAreMessages) {
  const struct {
    std::vector<std::string> line;
    const char* step;
    const char* said;
  } cases[] = {
      {{"--port", "/dev/corvane-no-such-port", "--device", "AT89C2051", "erase"},
       "open_port",
       "--port /dev/corvane-no-such-port: no such device"},
      {{"--simulate", "--device", "AT89C2051", "--load", "/nonexistent/corvane/image.bin",
        "program"},
       "load",
       "cannot read /nonexistent/corvane/image.bin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    EXPECT_NE(Run(c.line), kBatchSucceeded);
    const Events events = Parsed();
    bool found = false;
    for (const Json& message : Only(events, "message")) {
      if (message.at("kind") != "error_line") continue;
      found = true;
      EXPECT_EQ(message.at("text"), c.said);
      EXPECT_EQ(message.at("step"), c.step);
      EXPECT_TRUE(message.at("text_id").is_null());
    }
    EXPECT_TRUE(found) << out.str();
    EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
    EXPECT_EQ(StepEnd(events, c.step).at("result"), "fail");
  }
}

// fill and load end at 100 like any transfer that passed, never with a lone 0.
TEST_F(JsonRun, FillAndLoadReachAHundred) {
  const auto image = TempFile("four.bin", "ABCD");
  ASSERT_EQ(Run({"--simulate", "--device", "AT89C2051", "--fill", "0x5A", "--load", image.string(),
                 "signature"}),
            kBatchSucceeded)
      << err.str();
  const Events events = Parsed();
  for (const char* step : {"fill", "load"}) {
    std::vector<int> percents;
    for (const Json& p : Only(events, "progress")) {
      if (p.at("step") == step) percents.push_back(p.at("percent"));
    }
    ASSERT_FALSE(percents.empty()) << step;
    EXPECT_EQ(percents.back(), 100) << step;
  }
}

TEST(JsonEventsParts, StepNamesAreStableWords) {
  const std::pair<const char*, const char*> cases[] = {
      {"blank", "blank"}, {"verify-times", "verify-times"},
      {"erase", "erase"}, {"signature", "signature"},
      {"auto", "auto"},   {"compare", "compare"}};
  for (const auto& [word, name] : cases) EXPECT_EQ(StepNameOf(word), name) << word;
}

TEST(JsonEventsParts, AStationsLineLeadsWithTheStation) {
  EXPECT_EQ(WithStation(R"({"event":"summary","exit_status":0})", "/dev/tty\"5"),
            R"({"station":"/dev/tty\"5","event":"summary","exit_status":0})");
  // Anything else a station wrote is still an object.
  EXPECT_EQ(WithStation("not json", "Com5"),
            R"({"station":"Com5","event":"text","text":"not json"})");
  EXPECT_EQ(GangFinishedLine({{"Com5", 0}, {"Com6", 143}}, 143, 4321),
            R"({"event":"gang_summary","time_ms":4321,"exit_status":143,"result":"stopped",)"
            R"("stations":[)"
            R"({"station":"Com5","exit_status":0,"result":"pass"},)"
            R"({"station":"Com6","exit_status":143,"result":"stopped"}]})");
}

// A job's chips have events of their own; an export alone runs nothing to tell of.
TEST(JsonEventsParts, JsonGoesWithAJobNotWithAnExportAlone) {
  EXPECT_TRUE(ParseBatchArguments({"--json", "--job", "a.json"}, ProgrammerEdition()).options);
  const BatchParse parse =
      ParseBatchArguments({"--json", "--export-results", "a.csv"}, ProgrammerEdition());
  EXPECT_FALSE(parse.options);
  EXPECT_EQ(parse.error, "--json does not go with --export-results alone: an export has no events");
}

}  // namespace
}  // namespace corvane::app
