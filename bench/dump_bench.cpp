#include <benchmark/benchmark.h>

#include <string>

#include "data/dump.h"
#include "platform/fakes/null_view.h"

namespace {

using namespace corvane;

// Takes the calls and shows nothing, keeping the progress steps from being optimised away, so
// the figure is the dump's own cost.
class CountingView : public platform::fakes::NullView {
 public:
  void ProgressStep(int value, int) override { benchmark::DoNotOptimize(value); }
};

void FillPattern(data::DataBuff& buffer) {
  for (std::size_t i = 0; i < 0x80000; ++i) buffer[i] = static_cast<std::uint8_t>(i * 7);
}

// Goal: the 4096-line full dump (323,584 characters) in under 2 ms.
void BM_DisplayDataBuff(benchmark::State& state, data::DumpLayout layout, std::int32_t capacity) {
  data::DataBuff buffer;
  FillPattern(buffer);
  CountingView view;
  std::size_t size = 0;
  for (auto _ : state) {
    const std::string text = data::DisplayDataBuff(buffer, capacity, layout, view);
    size = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["chars"] = static_cast<double>(size);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

BENCHMARK_CAPTURE(BM_DisplayDataBuff, full_65536, data::DumpLayout::Full, 65536)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DisplayDataBuff, head_tail_524288, data::DumpLayout::HeadAndTail, 524288)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DisplayDataBuff, word_32768, data::DumpLayout::WordAddressHead, 32768)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
