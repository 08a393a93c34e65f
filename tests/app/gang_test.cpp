// The pure parts of a gang run: the list of ports, two names of one device, each station's
// command line, the summary and the exit status.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/batch/batch.h"
#include "app/batch/gang.h"
#include "app/session/edition.h"

namespace corvane::app {
namespace {

using Words = std::vector<std::string>;

// Port and label differ: a number stays in port as typed while the label adds the Com prefix.
Words Ports(const std::vector<GangStation>& stations) {
  Words ports;
  for (const GangStation& station : stations) ports.push_back(station.port);
  return ports;
}

Words Labels(const std::vector<GangStation>& stations) {
  Words labels;
  for (const GangStation& station : stations) labels.push_back(station.label);
  return labels;
}

// error defaults to empty, which is what a successful parse reports.
struct ListCase {
  const char* list;
  Words ports;  // empty when refused
  const char* error = "";
};

TEST(GangList, ReadsNumbersRangesAndPaths) {
  // Items split on commas. A number is a port from 1 to 255, two numbers joined by a dash are an
  // inclusive range (so 7-7 is one port), and a path such as /tmp/link is kept whole even when it
  // holds dashes.
  const ListCase cases[] = {
      {"5", {"5"}},
      {"5-8", {"5", "6", "7", "8"}},
      {"1,3-4,/dev/ttyACM0", {"1", "3", "4", "/dev/ttyACM0"}},
      {"255", {"255"}},
      {"7-7", {"7"}},
      {"/dev/tty-usb-2,/tmp/link", {"/dev/tty-usb-2", "/tmp/link"}},
  };
  for (const ListCase& c : cases) {
    const GangListParse parse = ParseGangList(c.list);
    EXPECT_EQ(parse.error, "") << c.list;
    EXPECT_EQ(Ports(parse.stations), c.ports) << c.list;
  }
}

TEST(GangList, RefusesWhatNamesNoPortOrOneTwice) {
  // Any refusal leaves stations empty, and the message quotes the whole list. 99999999999 gets the
  // range message rather than wrapping, 8-5 is refused rather than run backwards, and duplicates
  // are found after ranges expand, so 5-8,6 names Com6.
  const ListCase cases[] = {
      {"", {}, "--gang needs a list of ports, e.g. 5-8 or 5,6,/dev/ttyACM0"},
      {"5,,6", {}, "--gang 5,,6: an empty item between commas"},
      {"5,", {}, "--gang 5,: an empty item between commas"},
      {"0", {}, "--gang 0: a port number is 1 to 255"},
      {"250-256", {}, "--gang 250-256: a port number is 1 to 255"},
      {"99999999999", {}, "--gang 99999999999: a port number is 1 to 255"},
      {"8-5", {}, "--gang 8-5: a range runs from the lower number up"},
      {"5-", {}, "--gang 5-: not a port number, a range such as 5-8, or a device path"},
      {"-5", {}, "--gang -5: not a port number, a range such as 5-8, or a device path"},
      {"ttyUSB0", {}, "--gang ttyUSB0: not a port number, a range such as 5-8, or a device path"},
      {"5-8,6", {}, "--gang 5-8,6: Com6 is listed twice"},
      {"/dev/a,/dev/a", {}, "--gang /dev/a,/dev/a: /dev/a is listed twice"},
  };
  for (const ListCase& c : cases) {
    const GangListParse parse = ParseGangList(c.list);
    EXPECT_EQ(parse.error, c.error) << c.list;
    EXPECT_TRUE(parse.stations.empty()) << c.list;
  }
}

TEST(GangList, NamesNumbersAsTheWindowDoesAndPathsAsGiven) {
  // Numbers become Com plus the number, the way the window labels ports.
  EXPECT_EQ(Labels(ParseGangList("5,12,/dev/ttyACM0").stations),
            (Words{"Com5", "Com12", "/dev/ttyACM0"}));
}

TEST(GangDevices, FindsTwoStationsOnOneDevice) {
  const std::vector<GangStation> stations = ParseGangList("5,6,/dev/serial/by-id/x").stations;
  // The second argument gives, in station order, the device each station resolves to; the message
  // names the first two stations that share one, and that device, and is empty when all differ.
  EXPECT_EQ(SameDeviceTwice(stations, {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2"}), "");
  EXPECT_EQ(SameDeviceTwice(stations, {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB0"}),
            "--gang: Com5 and /dev/serial/by-id/x are one device, /dev/ttyUSB0");
  EXPECT_EQ(SameDeviceTwice(stations, {"/dev/ttyUSB0", "/dev/ttyUSB0", "/dev/ttyUSB2"}),
            "--gang: Com5 and Com6 are one device, /dev/ttyUSB0");
}

TEST(GangStationLine, PutsTheStationsPortInPlaceOfTheList) {
  // GangStation holds port then label; a path serves as both.
  const GangStation station{"/dev/pts/4", "/dev/pts/4"};
  const Words line{"--batch", "--gang", "5-8,/dev/pts/4", "--device", "AT89C52", "auto"};
  // Without simulation the --gang pair is swapped in place for --port and this station's port, the
  // other words kept in order; with the third argument true the pair is dropped and no --port is
  // added.
  EXPECT_EQ(StationArguments(line, station, false),
            (Words{"--batch", "--port", "/dev/pts/4", "--device", "AT89C52", "auto"}));
  const Words simulated{"--batch", "--simulate", "--gang", "1-4", "auto"};
  EXPECT_EQ(StationArguments(simulated, station, true), (Words{"--batch", "--simulate", "auto"}));
}

// /proc/PID/cmdline is every user's to read: the store, password and all, goes another way.
TEST(GangStationLine, LeavesTheStoresUriOffTheStationsCommandLine) {
  const GangStation station{"/dev/pts/4", "/dev/pts/4"};
  const Words line{"--batch",
                   "--gang",
                   "1-2",
                   "--job",
                   "j.json",
                   "--results",
                   "postgresql://line:s3cret@db/line",
                   "--chips",
                   "5"};
  // Both --gang and --results leave along with their values, and the remaining options keep their
  // order.
  EXPECT_EQ(StationArguments(line, station, true),
            (Words{"--batch", "--job", "j.json", "--chips", "5"}));
}

TEST(GangSummary, SaysEachStationsOutcomeAndNamesTheFailedOnes) {
  // Each outcome holds the label, exit status, last operation line and a fourth text. The summary
  // gives the last line when there is one, then the fourth text, then the bare status; 143 with no
  // text reads as stopped.
  const std::vector<GangOutcome> outcomes{
      {"Com5", 0, "校验通过。", ""}, {"Com6", 1, "擦除操作失败!", "a trace"},
      {"Com7", 143, "", ""},         {"Com8", 2, "", "corvane_prog: --job x.json: no such file"},
      {"/dev/ttyACM0", 1, "", ""},
  };
  EXPECT_EQ(GangSummary(outcomes),
            (Words{"[Com5] pass", "[Com6] fail: 擦除操作失败!", "[Com7] stopped",
                   "[Com8] fail: corvane_prog: --job x.json: no such file",
                   "[/dev/ttyACM0] fail (exit status 1)"}));
  // Stopped stations count as failed too, in their given order; when every station passes the line
  // is empty.
  EXPECT_EQ(GangFailedLine(outcomes), "failed: Com6, Com7, Com8, /dev/ttyACM0");
  EXPECT_EQ(GangFailedLine({{"Com5", 0, "", ""}}), "");
}

// A station killed outright said nothing of it: its last line ("Verifying…") was taken for the
// reason it failed, while --json called it stopped.
TEST(GangSummary, AStationASignalEndedIsStoppedWhateverItSaidLast) {
  // A status above 128 is 128 plus a signal number: 9 and 6 are named SIGKILL and SIGABRT, 1 gives
  // a plain stopped, and the last line is ignored in each case.
  const std::vector<GangOutcome> outcomes{
      {"Com5", 128 + 9, "开始进行校验操作...", ""},
      {"Com6", 128 + 6, "开始进行编程操作...", "a trace"},
      {"Com7", 128 + 1, "开始进行编程操作...", ""},
  };
  EXPECT_EQ(GangSummary(outcomes),
            (Words{"[Com5] stopped (SIGKILL)", "[Com6] stopped (SIGABRT)", "[Com7] stopped"}));
  EXPECT_EQ(GangFailedLine(outcomes), "failed: Com5, Com6, Com7");
}

TEST(GangExit, IsZeroOnlyWhenEveryStationPassed) {
  struct Case {
    std::vector<int> statuses;
    int stopSignal;
    int expected;
  };
  // Status 2 at every station is a usage error, but beside other results it is a plain failure;
  // status 3 gives kBatchStationFailed only when no station failed with 1. A stop signal overrides
  // everything and returns 128 plus it: 15 gives 143 and 2 gives 130. No stations at all is a
  // failure, not a success.
  const Case cases[] = {
      {{0, 0, 0, 0}, 0, kBatchSucceeded},
      {{0, 1, 0, 0}, 0, kBatchFailed},
      {{0, 3, 0}, 0, kBatchStationFailed},  // only a station failed, no chip
      {{1, 3}, 0, kBatchFailed},            // a chip failed beside it
      {{0, 2, 0}, 0, kBatchFailed},         // one station refused, the others sent
      {{2, 2}, 0, kBatchUsageError},
      {{143, 143}, 15, 143},
      {{0, 130}, 2, 130},  // a stop is a stop even where a station had finished
      {{}, 0, kBatchFailed},
  };
  for (const Case& c : cases) {
    std::vector<GangOutcome> outcomes;
    for (int status : c.statuses) outcomes.push_back({"Com1", status, "", ""});
    EXPECT_EQ(GangExitStatus(outcomes, c.stopSignal), c.expected);
  }
}

TEST(GangOptions, RefusesWhatEveryStationWouldClashOver) {
  // Each clash is refused while parsing, with no options built.
  const Edition& edition = ProgrammerEdition();
  struct Case {
    Words line;
    const char* error;
  };
  const Case cases[] = {
      {{"--gang", "5-6", "--port", "5", "auto"}, "--gang names the ports: leave --port out"},
      {{"--gang", "5-6", "--save", "/tmp/x.hex", "read"},
       "--save does not go with --gang: each port would write it"},
      {{"--gang", "5-6", "--diff", "/tmp/x.csv", "compare"},
       "--diff does not go with --gang: each port would write it"},
      {{"--gang", "5-6", "--export-results", "/tmp/x.csv"},
       "--export-results does not go with --gang: each port would write it"},
      {{"--gang", "5-6", "--gang", "7", "auto"}, "--gang is given twice; it takes one value"},
      {{"--gang", "5,5", "auto"}, "--gang 5,5: Com5 is listed twice"},
  };
  for (const Case& c : cases) {
    const BatchParse parse = ParseBatchArguments(c.line, edition);
    EXPECT_FALSE(parse.options);
    EXPECT_EQ(parse.error, c.error);
  }
  // Under --simulate the list is accepted, and 1-4 expands to four stations.
  const BatchParse simulated =
      ParseBatchArguments({"--simulate", "--gang", "1-4", "auto"}, edition);
  ASSERT_TRUE(simulated.options) << simulated.error;
  EXPECT_EQ(simulated.options->gang.size(), 4U);
}

}  // namespace
}  // namespace corvane::app
