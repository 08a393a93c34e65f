// Batch runs with --json against the in-process programmer on virtual time: every line of stdout
// is one JSON object, and together they tell what the text output tells and more.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/batch/batch.h"
#include "app/batch/json_events.h"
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

class JsonRun : public ::testing::Test {
 protected:
  // The run with --json; every line must parse as an object with an event name.
  int Run(std::vector<std::string> args) {
    args.push_back("--json");
    out.str("");
    err.str("");
    const BatchParse parse = ParseBatchArguments(args, ProgrammerEdition());
    if (!parse.options) return kBatchUsageError;
    BatchIo io{out, err, false};
    io.watchStop = [this](platform::StopRequest* request) { stop = request; };
    io.exitStatus = exitStatus;
    return RunBatch(*parse.options, ProgrammerEdition(), port, timing.timing(), settings, beeper,
                    io);
  }
  // The same line without --json: what the text output says.
  std::string TextRun(const std::vector<std::string>& args) {
    std::ostringstream text;
    const BatchParse parse = ParseBatchArguments(args, ProgrammerEdition());
    EXPECT_TRUE(parse.options);
    EXPECT_EQ(RunBatch(*parse.options, ProgrammerEdition(), port, timing.timing(), settings, beeper,
                       BatchIo{text, err, false}),
              kBatchSucceeded);
    return text.str();
  }
  Events Parsed() const {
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
  std::size_t FramesOf(std::uint8_t command) const {
    const auto& frames = programmer.ReceivedFrames();
    return static_cast<std::size_t>(std::count_if(
        frames.begin(), frames.end(), [&](const auto& frame) { return frame[2] == command; }));
  }
  std::filesystem::path TempFile(const std::string& name, const std::string& bytes) {
    const auto dir = std::filesystem::temp_directory_path() / "corvane_batch_json_test";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }

  platform::fakes::FakeTiming timing;
  emulator::Krt520Emulator programmer;
  emulator::EmulatedPort port{programmer, timing.clock, timing.clock};
  platform::fakes::MemorySettings settings;
  platform::fakes::CountingBeeper beeper;
  std::ostringstream out;
  std::ostringstream err;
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
  EXPECT_EQ(start.at("image_crc32"), "cbf43926");

  // Each step starts, then ends before the next starts.
  std::vector<std::string> order;
  for (const Json& event : events) {
    const std::string name = event.at("event");
    if (name == "step_start") order.push_back("+" + event.at("step").get<std::string>());
    if (name == "step_end") {
      order.push_back("-" + event.at("step").get<std::string>());
      EXPECT_EQ(event.at("result"), "pass") << event;
      EXPECT_TRUE(event.at("failure").is_null()) << event;
      EXPECT_GE(event.at("duration_ms").get<long>(), 0);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"+open_port", "-open_port", "+load", "-load", "+auto",
                                             "-auto"}));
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
  EXPECT_EQ(Only(events, "message").back().at("step"), "auto");
  EXPECT_EQ(said, textLines);

  // Progress: of the load and of auto's transfers, never two within the throttle.
  const Events progress = Only(events, "progress");
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress.back().at("step"), "auto");
  for (std::size_t i = 0; i < progress.size(); ++i) {
    EXPECT_TRUE(progress[i].at("step") == "load" || progress[i].at("step") == "auto");
    EXPECT_GE(progress[i].at("percent").get<int>(), 0);
    EXPECT_LE(progress[i].at("percent").get<int>(), 100);
    if (i > 0) {
      EXPECT_GE(progress[i].at("time_ms").get<long>() - progress[i - 1].at("time_ms").get<long>(),
                JsonEvents::kProgressEveryMs);
    }
  }

  const Json& summary = events.back();
  EXPECT_EQ(summary.at("event"), "summary");
  EXPECT_EQ(summary.at("exit_status"), 0);
  EXPECT_EQ(summary.at("result"), "pass");
  EXPECT_TRUE(summary.at("failed_step").is_null());
  EXPECT_TRUE(summary.at("failure").is_null());
  ASSERT_EQ(summary.at("steps").size(), 3u);
  EXPECT_EQ(summary.at("steps")[2].at("step"), "auto");
  EXPECT_EQ(summary.at("steps")[2].at("duration_ms"), StepEnd(events, "auto").at("duration_ms"));
  EXPECT_GE(summary.at("duration_ms").get<long>(),
            StepEnd(events, "auto").at("duration_ms").get<long>());
  std::string chip(2048, '\xFF');
  chip.replace(0, 9, "123456789");
  const data::BufferChecksum expected =
      data::ChecksumOf(std::span(reinterpret_cast<const std::uint8_t*>(chip.data()), chip.size()));
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08x", expected.crc32);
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
  EXPECT_EQ(verify.at("failure").at("expected"), 0x5A);
  EXPECT_EQ(verify.at("failure").at("found"), 0x00);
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
    bool goOn;
    const char* answer;
    int status;
  } cases[] = {{false, "yes", kBatchFailed}, {true, "no", kBatchSucceeded}};
  for (const auto& c : cases) {
    std::vector<std::string> line = {"--simulate", "--device", "AT89C2051", "erase"};
    if (c.goOn) line.push_back("--continue");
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

TEST(JsonEventsParts, StepNamesAreStableWords) {
  const std::pair<const char*, const char*> cases[] = {
      {"blank", "blank_check"}, {"verify-times", "verify_times"},
      {"erase", "erase"},       {"signature", "signature"},
      {"auto", "auto"},         {"compare", "compare"}};
  for (const auto& [word, name] : cases) EXPECT_EQ(StepNameOf(word), name) << word;
}

TEST(JsonEventsParts, AStationsLineLeadsWithTheStation) {
  EXPECT_EQ(WithStation(R"({"event":"summary","exit_status":0})", "/dev/tty\"5"),
            R"({"station":"/dev/tty\"5","event":"summary","exit_status":0})");
  // Anything else a station wrote is still an object.
  EXPECT_EQ(WithStation("not json", "Com5"),
            R"({"station":"Com5","event":"text","text":"not json"})");
  EXPECT_EQ(GangFinishedLine({{"Com5", 0}, {"Com6", 143}}, 143),
            R"({"event":"gang_summary","exit_status":143,"result":"stopped","stations":[)"
            R"({"station":"Com5","exit_status":0,"result":"pass"},)"
            R"({"station":"Com6","exit_status":143,"result":"stopped"}]})");
}

TEST(JsonEventsParts, JsonIsRefusedWithAJob) {
  const BatchParse parse = ParseBatchArguments({"--json", "--job", "a.json"}, ProgrammerEdition());
  EXPECT_FALSE(parse.options);
  EXPECT_EQ(parse.error, "--json does not go with --job or --export-results");
}

}  // namespace
}  // namespace corvane::app
