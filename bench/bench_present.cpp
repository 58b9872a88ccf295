// Turning a whole indexed frame into window pixels, against copying the same output bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/graph/graph.h"
#include "platform/graph/present.h"

namespace {
constexpr size_t kPixels = size_t(ScreenWidth) * ScreenHeight;

std::vector<uint8_t> SampleFrame() {
  std::vector<uint8_t> frame(kPixels);
  for (size_t i = 0; i < kPixels; i++) frame[i] = static_cast<uint8_t>((i * 7 + i / 640) % 16);
  return frame;
}

// Manual time is the conversion; vs_memcpy is its ratio to a memcpy of the 4-byte pixels.
void BM_IndexedToArgbFrame(benchmark::State &state) {
  std::vector<uint8_t> frame = SampleFrame();
  std::vector<uint32_t> argb(kPixels), copy(kPixels);
  double convert = 0, memcopy = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    IndexedToArgb(frame.data(), argb.data(), kPixels);
    benchmark::ClobberMemory();
    auto t1 = std::chrono::steady_clock::now();
    std::memcpy(copy.data(), argb.data(), kPixels * sizeof(uint32_t));
    benchmark::ClobberMemory();
    auto t2 = std::chrono::steady_clock::now();
    double c = std::chrono::duration<double>(t1 - t0).count();
    convert += c;
    memcopy += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(c);
  }
  benchmark::DoNotOptimize(copy.data());
  state.counters["vs_memcpy"] = memcopy > 0 ? convert / memcopy : 0;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * sizeof(uint32_t)));
}
BENCHMARK(BM_IndexedToArgbFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
