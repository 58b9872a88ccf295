// The forward and the inverse transform of every power of two from 2 to 4096 points, against
// Debian's numpy.fft.fft and numpy.fft.ifft transforming as many complex values in the same
// run: numpy's time per call less that of a 2-point call, which is all its overhead
// (vs_numpy = IonVista's time over numpy's net time), and its whole call (vs_numpy_call).
// Below some 128 points numpy's net time is a few tens of nanoseconds, less than clearing the
// M column, which the forward transform does whole; the inverse clears nothing, so it shows
// the transform's own cost at those lengths.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/bench_machine.h"
#include "numeric/fft.h"
#include "state/state.h"

namespace {

using Clock = std::chrono::steady_clock;

// numpy.fft's function's (fft or ifft) mean seconds per call on points complex values over
// calls calls; 0 when Debian's python3 with numpy cannot run it.
double NumpySeconds(const std::string &function, int points, int64_t calls) {
  return PythonSeconds("import sys, time, numpy\n"
                       "f = getattr(numpy.fft, sys.argv[1])\n"
                       "n, calls = int(sys.argv[2]), int(sys.argv[3])\n"
                       "a = numpy.sin(numpy.arange(n) * 0.37) + 0j\n"
                       "f(a)\n"
                       "t = time.perf_counter()\n"
                       "for _ in range(calls): f(a)\n"
                       "print((time.perf_counter() - t) / calls)\n",
                       {function, std::to_string(points), std::to_string(calls)});
}

// Our mean time per call against numpy's function on as many points, in the counters.
void CompareWithNumpy(benchmark::State &state, const std::string &function, int points,
                      double total) {
  int64_t calls = std::max<int64_t>(state.iterations(), 1000);
  double numpy = NumpySeconds(function, points, calls), overhead = NumpySeconds(function, 2, calls);
  if (numpy <= 0 || overhead <= 0) {
    state.SkipWithError("/usr/bin/python3 with numpy did not run (make deps)");
    return;
  }
  double ours = total / state.iterations();
  state.counters["numpy_us"] = numpy * 1e6;
  state.counters["numpy_2pt_us"] = overhead * 1e6;
  state.counters["vs_numpy"] = ours / (numpy - overhead);
  state.counters["vs_numpy_call"] = ours / numpy;
}

// The range 1..points, and the same curve every time in Y (and in M, which the forward
// transform clears), so that the values never grow without bound.
void FillRange(int points) {
  st.beginplot = 1;
  st.endplot = points;
  for (int k = 1; k <= points; k++) {
    st.c[k].y = std::sin(k * 0.37);
    (*st.Ar)[k] = 0;
  }
}

// direction 1 the forward transform, -1 the inverse, against numpy's function.
void Transforms(benchmark::State &state, int direction, const std::string &function) {
  int points = static_cast<int>(state.range(0));
  st = ProgramState{};
  st.Ar = std::make_unique<Arr>();
  std::string text;
  double total = 0;
  for (auto _ : state) {
    FillRange(points);
    Clock::time_point t = Clock::now();
    FFT(direction, text);
    double s = std::chrono::duration<double>(Clock::now() - t).count();
    state.SetIterationTime(s);
    total += s;
  }
  benchmark::DoNotOptimize(st.c[2].y);
  CompareWithNumpy(state, function, points, total);
}

void BM_Forward(benchmark::State &state) {
  Transforms(state, 1, "fft");
}
BENCHMARK(BM_Forward)
    ->ArgName("points")
    ->RangeMultiplier(2)
    ->Range(2, n__)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_Inverse(benchmark::State &state) {
  Transforms(state, -1, "ifft");
}
BENCHMARK(BM_Inverse)
    ->ArgName("points")
    ->RangeMultiplier(2)
    ->Range(2, n__)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
