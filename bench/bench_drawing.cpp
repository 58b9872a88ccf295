// The drawing primitives the screens lean on, each set against a memset of the pixels it
// touches (counter x_memset: how many memsets of that size one call costs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graph/graph.h"

namespace {

using Clock = std::chrono::steady_clock;

double NsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Nanoseconds for one memset of n bytes.
double MemsetNs(size_t n) {
  static std::vector<uint8_t> buffer(ScreenWidth * ScreenHeight * 4);
  const int reps = int(std::clamp<size_t>(100000000 / (n + 64), 10, 100000));
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < reps; ++i) {
    std::memset(buffer.data(), i & 15, n);
    benchmark::ClobberMemory();
  }
  return NsSince(start) / reps;
}

// Runs draw in the benchmark loop and reports its cost in memsets of n bytes.
template <class F> void Measure(benchmark::State &state, size_t touched, F draw) {
  const double memsetNs = MemsetNs(touched);
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    draw();
    benchmark::DoNotOptimize(FrameBuffer()[0]);
    benchmark::ClobberMemory();
  }
  const double perCall = NsSince(start) / double(state.iterations());
  state.counters["x_memset"] = perCall / memsetNs;
  state.counters["memset_ns"] = memsetNs;
  state.counters["pixels"] = double(touched);
}

void BM_FullScreenBar(benchmark::State &state) {
  InitGraph();
  SetFillStyle(int(state.range(0)), 9);
  Measure(state, ScreenWidth * ScreenHeight, [] { Bar(0, 0, GetMaxX(), GetMaxY()); });
}
BENCHMARK(BM_FullScreenBar)->Arg(SolidFill)->Arg(HatchFill);

// A curve of 4096 points as the plot draws it: connected segments in the plot viewport.
void BM_ZigZag4096Lines(benchmark::State &state) {
  InitGraph();
  SetViewPort(50, 50, 620, 430, true);
  constexpr int Points = 4097;
  std::vector<int> xs(Points), ys(Points);
  size_t touched = 0;
  for (int i = 0; i < Points; ++i) {
    xs[i] = i * 570 / (Points - 1);
    ys[i] = 190 + (i % 2 ? 1 : -1) * (40 + i % 100);
    if (i) touched += std::max(std::abs(xs[i] - xs[i - 1]), std::abs(ys[i] - ys[i - 1])) + 1;
  }
  SetWriteMode(int(state.range(0)));
  Measure(state, touched, [&] {
    MoveTo(xs[0], ys[0]);
    for (int i = 1; i < Points; ++i) LineTo(xs[i], ys[i]);
  });
}
BENCHMARK(BM_ZigZag4096Lines)->Arg(CopyPut)->Arg(XORPut);

void BM_OutTextXY60(benchmark::State &state) {
  InitGraph();
  const int font = int(state.range(0));
  if (font == ScriptFont) RegisterScriptFont();
  SetTextStyle(font, HorizDir, 1);
  const std::string text = "Energy 12.345 eV   Scan 17 of 20   Intensity 1234.5   Delay5";
  Measure(state, size_t(TextWidth(text)) * TextHeight(text), [&] { OutTextXY(10, 10, text); });
}
BENCHMARK(BM_OutTextXY60)->Arg(DefaultFont)->Arg(ScriptFont);

// A panel saved and put back, as every menu does.
void BM_GetPutImage300x170(benchmark::State &state) {
  InitGraph();
  SetFillStyle(XHatchFill, 7);
  Bar(0, 0, GetMaxX(), GetMaxY());
  Image panel;
  const int mode = int(state.range(0));
  Measure(state, 2 * 300 * 170, [&] {
    GetImage(100, 120, 399, 289, panel);
    PutImage(101, 122, panel, mode);
  });
}
BENCHMARK(BM_GetPutImage300x170)->Arg(CopyPut)->Arg(NotPut);

} // namespace

BENCHMARK_MAIN();
