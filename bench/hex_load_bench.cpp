/*
 * Writes one pseudo-random 524288-byte image once into build-tree files in Intel HEX, S-record and
 * raw binary form, then times the project's readers on those files and its HEX writer, beside
 * srec_cat converting the same files as whole processes. Files() builds ImageFiles on first use
 * through a function-local static, so every reader benchmark shares the same files and only the
 * first one pays for writing them. Each reader loads into one heap-allocated DataBuff reused
 * across iterations, and reports throughput as the file's size per iteration.
 */
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/bin_file.h"
#include "data/data_buff.h"
#include "data/hex_file.h"
#include "data/srec_file.h"

namespace {

using namespace corvane;

// Passed to every reader as the capacity, and the size a correct srec_cat binary output must have.
constexpr std::int32_t kCapacity = 524288;

std::vector<std::uint8_t> ImageBytes() {
  std::vector<std::uint8_t> bytes(kCapacity);
  // A fixed seed makes the image the same on every run, so the files and timings compare across
  // runs.
  std::uint32_t state = 1;
  for (auto& byte : bytes) {
    // A linear congruential step; only the top byte is kept, since the low bits of such a
    // generator repeat with short periods.
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

// The image of a 512 KiB device written once as files in the build tree.
struct ImageFiles {
  ImageFiles() {
    const std::filesystem::path dir = std::filesystem::path(CORVANE_BINARY_DIR) / "bench_data";
    std::filesystem::create_directories(dir);
    hexPath = (dir / "image_524288.hex").string();
    srecPath = (dir / "image_524288.s28").string();
    binPath = (dir / "image_524288.bin").string();
    const std::vector<std::uint8_t> bytes = ImageBytes();
    data::WriteHexFile(hexPath, bytes);
    // trunc drops any longer file left by an earlier run.
    std::ofstream srec(srecPath, std::ios::binary | std::ios::trunc);
    data::WriteSrec(srec, bytes, 0, data::SrecStyle::S28, "bench");
    data::WriteBinFile(binPath, bytes);
  }
  std::string hexPath;
  std::string srecPath;
  std::string binPath;
};

const ImageFiles& Files() {
  // Built once on first call; later calls reuse the files without writing them again.
  static const ImageFiles files;
  return files;
}

// Goal: a HEX file describing 524288 bytes (about 1.4 MB of text) loads in under 50 ms.
void BM_ReadHexFile(benchmark::State& state) {
  const std::string& path = Files().hexPath;
  // Reused across iterations, so each load overwrites the same buffer rather than allocating one.
  auto buffer = std::make_unique<data::DataBuff>();
  for (auto _ : state) {
    const data::HexReadResult result = data::ReadHexFile(path, *buffer, kCapacity);
    // Any outcome other than reaching the end record counts as a failed load.
    if (result.outcome != data::HexReadOutcome::EndRecord) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(buffer->data());
  }
  // Throughput is counted in bytes of HEX text, not in image bytes.
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ReadHexFile)->Unit(benchmark::kMillisecond);

// The reference beside BM_ReadHexFile: srec_cat (Debian's srecord) turning the same file into a
// binary image, one whole process a run, as a user would run it.
void BM_SrecCatHexToBinary(benchmark::State& state) {
  const std::string& path = Files().hexPath;
  const std::string out =
      (std::filesystem::path(CORVANE_BINARY_DIR) / "bench_data" / "srec_cat.bin").string();
  // Reads the input as Intel HEX and writes it as a raw binary; argv ends with nullptr as
  // posix_spawnp requires.
  const char* argv[] = {"srec_cat", path.c_str(), "-Intel", "-o", out.c_str(), "-Binary", nullptr};
  for (auto _ : state) {
    pid_t child = 0;
    // posix_spawnp searches PATH and passes this process's environment; a nonzero return is taken
    // to mean the tool is missing.
    if (::posix_spawnp(&child, "srec_cat", nullptr, nullptr, const_cast<char* const*>(argv),
                       environ) != 0) {
      return state.SkipWithError("srec_cat is not installed (Debian package srecord)");
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      return state.SkipWithError("srec_cat failed");
    }
  }
  // Only the last run's output is checked; an output of exactly kCapacity bytes means the image
  // was filled from address 0 to its end.
  if (std::filesystem::file_size(out) != static_cast<std::uintmax_t>(kCapacity)) {
    state.SkipWithError("srec_cat made an image of another size");
  }
}
// Real time, since the work is done in a child process whose CPU time this process's timer does
// not count.
BENCHMARK(BM_SrecCatHexToBinary)->UseRealTime()->Unit(benchmark::kMillisecond);

// Goal: the S-record reader within the HEX reader's speed on the same image (S2 records, about
// 1.4 MB of text as well).
void BM_ReadSrecFile(benchmark::State& state) {
  const std::string& path = Files().srecPath;
  auto buffer = std::make_unique<data::DataBuff>();
  for (auto _ : state) {
    const data::SrecReadResult result = data::ReadSrecFile(path, *buffer, kCapacity);
    if (result.outcome != data::SrecReadOutcome::EndRecord) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(buffer->data());
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ReadSrecFile)->Unit(benchmark::kMillisecond);

// srec_cat turning the same S-record file into a binary image, one whole process a run.
void BM_SrecCatSrecToBinary(benchmark::State& state) {
  const std::string& path = Files().srecPath;
  const std::string out =
      (std::filesystem::path(CORVANE_BINARY_DIR) / "bench_data" / "srec_cat_s28.bin").string();
  const char* argv[] = {"srec_cat",  path.c_str(), "-Motorola", "-o",
                        out.c_str(), "-Binary",    nullptr};
  for (auto _ : state) {
    pid_t child = 0;
    if (::posix_spawnp(&child, "srec_cat", nullptr, nullptr, const_cast<char* const*>(argv),
                       environ) != 0) {
      return state.SkipWithError("srec_cat is not installed (Debian package srecord)");
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      return state.SkipWithError("srec_cat failed");
    }
  }
  if (std::filesystem::file_size(out) != static_cast<std::uintmax_t>(kCapacity)) {
    state.SkipWithError("srec_cat made an image of another size");
  }
}
BENCHMARK(BM_SrecCatSrecToBinary)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ReadBinFile(benchmark::State& state) {
  const std::string& path = Files().binPath;
  auto buffer = std::make_unique<data::DataBuff>();
  for (auto _ : state) {
    if (!data::ReadBinFile(path, *buffer, kCapacity)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(buffer->data());
  }
  // The binary file holds exactly the image, so its size equals kCapacity.
  state.SetBytesProcessed(state.iterations() * kCapacity);
}
BENCHMARK(BM_ReadBinFile)->Unit(benchmark::kMillisecond);

void BM_WriteHexFile(benchmark::State& state) {
  // Generated before the loop so only the writing is timed.
  const std::vector<std::uint8_t> bytes = ImageBytes();
  const std::string path =
      (std::filesystem::path(CORVANE_BINARY_DIR) / "bench_data" / "written.hex").string();
  // Needed when this benchmark runs without the others, since it never calls Files(), which
  // creates the folder.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  for (auto _ : state) {
    if (!data::WriteHexFile(path, bytes)) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(state.iterations() * kCapacity);
}
BENCHMARK(BM_WriteHexFile)->Unit(benchmark::kMillisecond);

}  // namespace
