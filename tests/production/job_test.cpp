#include "production/job.h"

#include <gtest/gtest.h>

#include "../data/temp_dir.h"
#include "app/session/edition.h"
#include "production/chip_run.h"

namespace corvane::production {
namespace {

constexpr const char* kFullJob = R"({
  "name": "line-a",
  "device": "AT89C2051",
  "image": "fw/app.hex",
  "imageCrc32": "0A1b2C3d",
  "steps": ["erase", "blank", "program", "verify"],
  "lockLevel": 2,
  "sparse": true,
  "serial": {"address": "0x07F0", "size": 4, "format": "bcd", "start": "1000", "step": 2,
             "last": "0x2710"},
  "results": "sqlite:db/results.sqlite"
})";

TEST(Job, ReadsEveryKeyWithNumbersAsNumbersOrHexText) {
  const JobRead read = ParseJob(kFullJob, "/lines/a");
  ASSERT_TRUE(read.job) << read.error;
  const Job& job = *read.job;
  EXPECT_EQ(job.name, "line-a");
  EXPECT_EQ(job.device, "AT89C2051");
  EXPECT_EQ(job.imageCrc32, 0x0A1B2C3Du);
  EXPECT_EQ(job.steps, (std::vector<std::string>{"erase", "blank", "program", "verify"}));
  EXPECT_EQ(job.lockLevel, 2);
  EXPECT_TRUE(job.sparse);
  ASSERT_TRUE(job.serial);
  EXPECT_EQ(job.serial->address, 0x07F0u);
  EXPECT_EQ(job.serial->size, 4);
  EXPECT_EQ(job.serial->format, SerialFormat::Bcd);
  EXPECT_EQ(job.serial->start, 1000u);
  EXPECT_EQ(job.serial->step, 2u);
  EXPECT_EQ(job.serial->last, 10000u);
  // Paths are the job file's folder's.
  EXPECT_EQ(job.ImagePath(), std::filesystem::path("/lines/a/fw/app.hex"));
  EXPECT_EQ(job.ResultsUri(), "sqlite:/lines/a/db/results.sqlite");
}

TEST(Job, OtherStoresAndAbsolutePathsAreLeftAsWritten) {
  EXPECT_EQ(AnchoredStoreUri("postgresql:///line?host=/run/pg", "/x"),
            "postgresql:///line?host=/run/pg");
  EXPECT_EQ(AnchoredStoreUri("sqlite:/var/r.sqlite", "/x"), "sqlite:/var/r.sqlite");
  EXPECT_EQ(AnchoredStoreUri("", "/x"), "");
}

TEST(Job, RefusesWhatCannotBeRunWithAReason) {
  const std::string base =
      R"("name": "a", "device": "AT89C2051", "image": "a.hex", "imageCrc32": "00000000", )";
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {"[1, 2]", "not a JSON object"},
      {"{", "not JSON (line 1)"},
      {R"({"name": "a", "image": "a.hex", "imageCrc32": "00000000", "steps": ["program"]})",
       "the job needs device"},
      {"{" + base + R"("steps": []})", "line 1: the job needs steps, a list of command words"},
      {"{" + base + R"("steps": [1]})", "line 1: steps holds something that is not a command word"},
      {R"({"name": "a", "device": "X", "image": "a", "imageCrc32": "abc", "steps": ["program"]})",
       "line 1: imageCrc32 is not eight hex digits"},
      {"{" + base + R"("steps": ["program"], "lockLevel": 4})", "line 1: lockLevel is 0 to 3"},
      {"{" + base + R"("steps": ["program"], "sparse": "yes"})", "line 1: sparse is true or false"},
      {"{" + base + R"("steps": ["program"], "serial": {"size": 2}})",
       "line 1: serial needs an address"},
      {"{" + base + R"("steps": ["program"], "serial": {"address": "0xZZ"}})",
       "line 1: address is not a number (e.g. 4096 or \"0x1000\")"},
      {"{" + base + R"("steps": ["program"], "serial": {"address": -1}})",
       "line 1: address is not a number (e.g. 4096 or \"0x1000\")"},
      {"{" + base + R"("steps": ["program"], "serial": {"address": 0, "size": 9}})",
       "line 1: serial size is 1 to 8 bytes"},
      {"{" + base + R"("steps": ["program"], "serial": {"address": 0, "format": "hex"}})",
       "line 1: serial format is binary-le, binary-be, bcd or ascii"},
      {"{" + base + R"("steps": ["program"], "serial": {"address": 0, "step": 0}})",
       "line 1: serial step is 0: every chip would get the same number"},
      {"{" + base + R"("steps": ["program"], "serial": {"address": 0, "start": 5, "last": 4}})",
       "line 1: serial last is below start"},
      {"{" + base +
           R"("steps": ["program"], "serial": {"address": 0, "size": 2, "format": "bcd",
               "last": 10000}})",
       "line 2: serial numbers above 9999 do not fit a 2-byte bcd serial"},
      // One byte is "a 1-byte", never "1 bytes".
      {"{" + base + R"("steps": ["program"], "serial": {"address": 0, "size": 1, "start": 300}})",
       "line 1: serial numbers above 255 do not fit a 1-byte binary-le serial"},
  };
  for (const auto& c : cases) {
    const JobRead read = ParseJob(c.text, "/");
    EXPECT_FALSE(read.job) << c.text;
    EXPECT_EQ(read.error, c.reason) << c.text;
  }
}

TEST(Job, WrittenAndReadBackIsTheSameJob) {
  const testing::TempDir dir;
  Job job = *ParseJob(kFullJob, dir.PathOf("")).job;
  job.name = "line-a";
  const std::string path = dir.PathOf("line.json");
  ASSERT_EQ(WriteJob(job, path), "");
  const JobRead read = ReadJob(path);
  ASSERT_TRUE(read.job) << read.error;
  EXPECT_EQ(JobText(*read.job), JobText(job));
  EXPECT_EQ(read.job->ImagePath(), std::filesystem::path(dir.PathOf("fw/app.hex")));
  // Hex text as a person writes it, and the checksum as crc32 prints it.
  EXPECT_NE(JobText(job).find(R"("address": "0x07F0")"), std::string::npos) << JobText(job);
  EXPECT_NE(JobText(job).find(R"("imageCrc32": "0a1b2c3d")"), std::string::npos);
}

// A name taken from the file's would start the line's numbers again at 1 once the file is
// copied or renamed.
TEST(Job, NameIsRequired) {
  const testing::TempDir dir;
  const std::string path = dir.Write(
      "boards-rev2.json",
      R"({"device": "AT89C2051", "image": "a.hex", "imageCrc32": "00000000", "steps": ["auto"]})");
  const JobRead read = ReadJob(path);
  EXPECT_FALSE(read.job);
  EXPECT_EQ(read.error, "the job needs name");
  EXPECT_EQ(ReadJob(dir.PathOf("missing.json")).error, "cannot read it");
}

// A misspelt key used to be passed over: "lockLevle" locked at level 3, a "Serial" reserved
// numbers and wrote none; a key given twice took the last.
TEST(Job, UnknownRepeatedAndMistypedKeysAreRefusedNamingTheKeyAndItsLine) {
  const std::string head = R"({
  "name": "line-a",
  "device": "AT89C2051",
  "image": "a.hex",
  "imageCrc32": "00000000",
  "steps": ["program", "verify"])";
  const struct {
    std::string tail;
    std::string reason;
  } cases[] = {
      {",\n  \"lockLevle\": 1\n}",
       "line 7: unknown key \"lockLevle\" (a job's keys are name, device, image, imageCrc32, "
       "steps, lockLevel, sparse, serial, results, language, lease)"},
      {",\n  \"Serial\": {\"address\": 0}\n}", "line 7: unknown key \"Serial\""},
      {",\n  \"serial\": {\"address\": 0,\n    \"fromat\": \"bcd\"}\n}",
       "line 8: unknown key \"serial.fromat\" (serial's keys are address, size, format, start, "
       "step, last, overwrite)"},
      {",\n  \"serial\": {\"address\": 0,\n\n    \"lastt\": 9}\n}",
       "line 9: unknown key \"serial.lastt\""},
      {",\n  \"stpe\": 2\n}", "line 7: unknown key \"stpe\""},
      {",\n  \"lockLevel\": 1,\n  \"lockLevel\": 3\n}",
       "line 8: \"lockLevel\" is given twice (first on line 7)"},
      {",\n  \"serial\": {\"address\": 0, \"size\": 2,\n \"size\": 4}\n}",
       "line 8: \"serial.size\" is given twice (first on line 7)"},
      {",\n  \"lockLevel\": true\n}", "line 7: lockLevel is 0 to 3"},
      {",\n  \"lockLevel\": 1.5\n}", "line 7: lockLevel is 0 to 3"},
      {",\n  \"sparse\": 1\n}", "line 7: sparse is true or false"},
      {",\n  \"results\": 5\n}", "line 7: results is not a non-empty text"},
      {",\n  \"serial\": [1]\n}", "line 7: serial is not an object"},
      {",\n  \"serial\": {\"address\": 0,\n \"overwrite\": \"yes\"}\n}",
       "line 8: serial overwrite is true or false"},
      {",\n  \"serial\": {\"address\": 0,\n \"size\": \"four\"}\n}",
       "line 8: size is not a number (e.g. 4096 or \"0x1000\")"},
      {",\n  \"lockLevel\": 1,\n}", "not JSON (line 8)"},
  };
  for (const auto& c : cases) {
    const JobRead read = ParseJob(head + c.tail, "/");
    EXPECT_FALSE(read.job) << c.tail;
    EXPECT_EQ(read.error.substr(0, c.reason.size()), c.reason) << c.tail;
  }
  // The same keys once each, spelt right, make a job, and the overwrite consent is kept.
  const JobRead read =
      ParseJob(head + R"(, "serial": {"address": 0, "overwrite": true}, "lockLevel": 1})", "/");
  ASSERT_TRUE(read.job) << read.error;
  EXPECT_TRUE(read.job->serial->overwrite);
  EXPECT_EQ(read.job->lockLevel, 1);
  EXPECT_NE(JobText(*read.job).find(R"("overwrite": true)"), std::string::npos);
  EXPECT_EQ(JobText(*ParseJob(head + "}", "/").job).find("overwrite"), std::string::npos);
}

TEST(Job, ImageChecksumIsTheZlibCrcOfTheFilesBytes) {
  const testing::TempDir dir;
  // The check value every CRC-32 catalogue gives for "123456789".
  EXPECT_EQ(FileCrc32(dir.Write("nine", "123456789")), 0xCBF43926u);
  EXPECT_EQ(Crc32Text(0xCBF43926u), "cbf43926");
  EXPECT_EQ(Crc32Text(0x0000BEEFu), "0000beef");
  EXPECT_EQ(FileCrc32(dir.PathOf("missing")), std::nullopt);
}

}  // namespace
}  // namespace corvane::production

namespace corvane::production {
namespace {

TEST(Job, TheExampleJobStillMatchesItsImage) {
  const JobRead read = ReadJob(std::string(CORVANE_SOURCE_DIR) + "/examples/blink_line.json");
  ASSERT_TRUE(read.job) << read.error;
  EXPECT_EQ(CheckImage(*read.job), "");
  EXPECT_EQ(CheckSteps(*read.job, app::ProgrammerEdition()), "");
}

}  // namespace
}  // namespace corvane::production
