// The results store's cost per chip as a station pays it: a reservation, the outcome written and
// synced to the spool, then sent to the store with its chain link; on a SQLite file and on a
// local PostgreSQL server (durable settings both), beside a 4 KiB chip's program-and-verify wire
// time at 115200 baud.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "../tests/line/postgres_cluster.h"
#include "production/results_store.h"
#include "production/spool.h"

namespace corvane::bench {

namespace {

// 32 blocks of 128 bytes programmed, then verified: each a 139-byte frame out and a 6-byte
// reply, ten bits a byte at 115200 baud.
constexpr double kFourKibChipWireS = 2.0 * 32 * (139 + 6) * 10 / 115200.0;

void ReserveAndRecord(benchmark::State& state, const std::string& uri,
                      const std::string& spoolPath) {
  production::StoreOpening opening = production::OpenResultsStore(uri);
  if (!opening.store) {
    state.SkipWithError(opening.error.c_str());
    return;
  }
  production::ResultsStore& store = *opening.store;
  production::Spool spool(spoolPath);
  if (!spool.error().empty()) {
    state.SkipWithError(spool.error().c_str());
    return;
  }
  const production::SerialRange range{"bench", 1, 1, std::nullopt};
  // A chip's whole trace, as a station fills it: the chain's hash covers every field.
  production::ChipStart chip;
  chip.station = "bench:/dev/ttyUSB0";
  chip.device = "AT89C52";
  chip.imageCrc32 = "0a1b2c3d";
  chip.started = "2026-01-01T00:00:00.000Z";
  chip.jobSha256 = std::string(64, 'e');
  chip.program = "corvane_prog";
  chip.version = "1.0.0";
  chip.operatorName = "bench";
  production::ChipEnd end;
  end.passed = true;
  end.finished = "2026-01-01T00:00:01.000Z";
  end.signature = "1E 52";
  end.chipCrc32 = "01234567";
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const production::Reservation reservation = store.Reserve(range, chip);
    if (!reservation.serial) {
      state.SkipWithError(reservation.error.c_str());
      return;
    }
    if (std::string error = spool.Append({"bench", *reservation.serial, end}); !error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    if (const production::SpoolDelivery delivery = spool.Deliver(store);
        delivery.remaining > 0 || !delivery.refused.empty()) {
      state.SkipWithError(delivery.unreachable.c_str());
      return;
    }
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
  const double perChipS = elapsed.count() / static_cast<double>(state.iterations());
  state.counters["per_chip_s"] = perChipS;
  state.counters["wire_share"] = perChipS / kFourKibChipWireS;
}

void BM_StorePerChipSqlite(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / "corvane_store_bench";
  std::filesystem::remove_all(folder);
  ReserveAndRecord(state, "sqlite:" + (folder / "results.sqlite").string(),
                   (folder / "results.sqlite.spool").string());
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StorePerChipSqlite)->Unit(benchmark::kMillisecond)->Iterations(1000)->UseRealTime();

void BM_StorePerChipPostgres(benchmark::State& state) {
  const corvane::testing::PostgresCluster cluster(true);
  if (!cluster.problem().empty()) {
    state.SkipWithError(cluster.problem().c_str());
    return;
  }
  production::StoreOptions init;
  init.initialize = true;
  if (production::StoreOpening made = production::OpenResultsStore(cluster.uri(), init);
      !made.store) {
    state.SkipWithError(made.error.c_str());
    return;
  }
  ReserveAndRecord(state, cluster.uri(), cluster.folder() + "/bench.spool");
}
BENCHMARK(BM_StorePerChipPostgres)->Unit(benchmark::kMillisecond)->Iterations(1000)->UseRealTime();

}  // namespace

}  // namespace corvane::bench
