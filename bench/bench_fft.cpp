// The forward transform of every power of two from 2 to 4096 points, against Debian's numpy
// transforming as many complex values in the same run: numpy's time per call less that of a
// 2-point call, which is all its overhead (vs_numpy = IonVista's time over numpy's net time),
// and its whole call (vs_numpy_call). Below some 128 points numpy's net time is a few tens of
// nanoseconds, less than clearing the M column, which the forward transform does whole.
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

// numpy.fft.fft's mean seconds per call on points complex values over calls calls; 0 when
// Debian's python3 with numpy cannot run it.
double NumpySeconds(int points, int64_t calls) {
  return PythonSeconds("import sys, time, numpy\n"
                       "n, calls = int(sys.argv[1]), int(sys.argv[2])\n"
                       "a = numpy.sin(numpy.arange(n) * 0.37) + 0j\n"
                       "numpy.fft.fft(a)\n"
                       "t = time.perf_counter()\n"
                       "for _ in range(calls): numpy.fft.fft(a)\n"
                       "print((time.perf_counter() - t) / calls)\n",
                       {std::to_string(points), std::to_string(calls)});
}

void BM_Forward(benchmark::State &state) {
  int points = static_cast<int>(state.range(0));
  st = ProgramState{};
  st.Ar = std::make_unique<Arr>();
  st.beginplot = 1;
  st.endplot = points;
  std::string text;
  double total = 0;
  for (auto _ : state) {
    // The same curve every time, so that the values never grow without bound.
    for (int k = 1; k <= points; k++) st.c[k].y = std::sin(k * 0.37);
    Clock::time_point t = Clock::now();
    FFT(1, text);
    double s = std::chrono::duration<double>(Clock::now() - t).count();
    state.SetIterationTime(s);
    total += s;
  }
  benchmark::DoNotOptimize(st.c[2].y);
  int64_t calls = std::max<int64_t>(state.iterations(), 1000);
  double numpy = NumpySeconds(points, calls), overhead = NumpySeconds(2, calls);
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
BENCHMARK(BM_Forward)
    ->ArgName("points")
    ->RangeMultiplier(2)
    ->Range(2, n__)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
