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
  const std::string base = R"("device": "AT89C2051", "image": "a.hex", "imageCrc32": "00000000", )";
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {"[1, 2]", "not a JSON object"},
      {"{", "not JSON"},
      {R"({"image": "a.hex", "imageCrc32": "00000000", "steps": ["program"]})",
       "the job needs device"},
      {"{" + base + R"("steps": []})", "the job needs steps, a list of command words"},
      {"{" + base + R"("steps": [1]})", "steps holds something that is not a command word"},
      {R"({"device": "X", "image": "a", "imageCrc32": "abc", "steps": ["program"]})",
       "imageCrc32 is not eight hex digits"},
      {"{" + base + R"("steps": ["program"], "lockLevel": 4})", "lockLevel is 0 to 3"},
      {"{" + base + R"("steps": ["program"], "sparse": "yes"})", "sparse is true or false"},
      {"{" + base + R"("steps": ["program"], "serial": {"size": 2}})", "serial needs an address"},
      {"{" + base + R"("steps": ["program"], "serial": {"address": "0xZZ"}})",
       "address is not a number (e.g. 4096 or \"0x1000\")"},
      {"{" + base + R"("steps": ["program"], "serial": {"address": -1}})",
       "address is not a number (e.g. 4096 or \"0x1000\")"},
      {"{" + base + R"("steps": ["program"], "serial": {"address": 0, "size": 9}})",
       "serial size is 1 to 8 bytes"},
      {"{" + base + R"("steps": ["program"], "serial": {"address": 0, "format": "hex"}})",
       "serial format is binary-le, binary-be, bcd or ascii"},
      {"{" + base + R"("steps": ["program"], "serial": {"address": 0, "step": 0}})",
       "serial step is 0: every chip would get the same number"},
      {"{" + base + R"("steps": ["program"], "serial": {"address": 0, "start": 5, "last": 4}})",
       "serial last is below start"},
      {"{" + base +
           R"("steps": ["program"], "serial": {"address": 0, "size": 2, "format": "bcd",
               "last": 10000}})",
       "serial numbers above 9999 do not fit 2 bytes of bcd"},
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

TEST(Job, NameDefaultsToTheFilesStem) {
  const testing::TempDir dir;
  const std::string path = dir.Write(
      "boards-rev2.json",
      R"({"device": "AT89C2051", "image": "a.hex", "imageCrc32": "00000000", "steps": ["auto"]})");
  const JobRead read = ReadJob(path);
  ASSERT_TRUE(read.job) << read.error;
  EXPECT_EQ(read.job->name, "boards-rev2");
  EXPECT_EQ(ReadJob(dir.PathOf("missing.json")).error, "cannot read it");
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
