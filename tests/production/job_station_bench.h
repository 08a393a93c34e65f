#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "../app/emulated_session.h"
#include "../data/temp_dir.h"
#include "app/batch/batch.h"
#include "app/session/edition.h"
#include "platform/stop_request.h"
#include "production/job.h"
#include "production/job_batch.h"
#include "production/results_store.h"

namespace corvane::production {

inline constexpr std::size_t kStationCapacity = 2048;  // AT89C2051

// The job a station runs: AT89C2051 erased, blank checked, programmed and verified with `image`,
// written into `dir` as app.bin; simulated chips' results go beside it, to
// results-simulated.sqlite.
inline Job StationJob(corvane::testing::TempDir& dir, const std::string& name,
                      const std::vector<std::uint8_t>& image) {
  dir.Write("app.bin", image);
  Job job;
  job.name = name;
  job.device = "AT89C2051";
  job.image = "app.bin";
  job.imageCrc32 = *FileCrc32(dir.PathOf("app.bin"));
  job.steps = {"erase", "blank", "program", "verify"};
  job.results = "sqlite:results.sqlite";
  return job;
}

// One station: the emulated machine, and a folder holding the image, the job and the store.
class Station : public app::EmulatedMachine {
 public:
  explicit Station(const app::Edition& program = app::ProgrammerEdition())
      : edition(program),
        image(corvane::testing::PatternBytes(kStationCapacity, 7)),
        job(StationJob(dir, "line-a", image)) {}

  std::string SaveJob() {
    const std::string path = dir.PathOf("line-a.json");
    EXPECT_EQ(WriteJob(job, path), "");
    return path;
  }
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    parse = app::ParseBatchArguments(args, edition);
    if (!parse.options) return app::kBatchUsageError;
    app::BatchIo io{out, err, false};
    io.watchStop = [this](platform::StopRequest* request) { stop = request; };
    return RunJobBatch(*parse.options, edition, port, timing.timing(), settings, beeper, io,
                       StoreOptions{0}, loopIo);
  }
  int RunJob(int chips = 1) {
    return Run(
        {"--simulate", "--job", SaveJob(), "--chips", std::to_string(chips), "--insert", "none"});
  }
  std::vector<ChipRow> Rows() {
    StoreOpening opening = OpenResultsStore("sqlite:" + dir.PathOf("results-simulated.sqlite"));
    EXPECT_TRUE(opening.store) << opening.error;
    if (!opening.store) return {};
    std::string error;
    return opening.store->Rows(error).value_or(std::vector<ChipRow>{});
  }
  std::vector<std::uint8_t> Chip() { return programmer.Memory(0); }

  const app::Edition& edition;
  corvane::testing::TempDir dir;
  std::vector<std::uint8_t> image;
  Job job;
  std::ostringstream out;
  std::ostringstream err;
  platform::StopRequest* stop = nullptr;
  // The chip signals: none read unless a test gives lines.
  ChipLoopIo loopIo;
};

}  // namespace corvane::production
