// The worksheet's operations over 4096 points: smoothing with half-width 16 against Debian's
// scipy.signal.savgol_filter (window 33, order 1) in the same run (vs_scipy), the
// autocorrelation against numpy's through its real transform, its sums alone (sums_vs_numpy)
// and the whole operation with its progress bar (vs_numpy), and the time per point of an
// operation with the progress bar beside that of the bar alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <span>
#include <string>

#include "bench/bench_machine.h"
#include "numeric/transform.h"
#include "worksheet/worksheet_ops.h"

namespace {

// The whole column as the range, M a noisy wave, and the progress window's fill style.
bool OpenWorksheet(benchmark::State &state) {
  if (!OpenBenchMachine(Headless("virtual", "none"), state)) return false;
  StartUpState();
  for (int k = 1; k <= n__; k++) {
    st.c[k].x = static_cast<float>(k * 0.004);
    (*st.Ar)[k] = 1000 * std::sin(k / 50.0) + (k * 7919 % 101);
  }
  st.beginplot = st.i_ = 1;
  st.endplot = st.i__ = n__;
  SetFillStyle(SolidFill, 1);
  return true;
}

// savgol_filter's mean time over 4096 points, in seconds; 0 when Debian's python3 with scipy
// cannot run it.
double ScipySeconds(int64_t runs) {
  const char *program = "import sys, time, numpy, scipy.signal\n"
                        "n = int(sys.argv[1])\n"
                        "k = numpy.arange(1, 4097)\n"
                        "y = 1000 * numpy.sin(k / 50.0) + (k * 7919 % 101)\n"
                        "scipy.signal.savgol_filter(y, 33, 1)\n"
                        "t = time.perf_counter()\n"
                        "for _ in range(n): scipy.signal.savgol_filter(y, 33, 1)\n"
                        "print((time.perf_counter() - t) / n)\n";
  return PythonSeconds(program, {std::to_string(runs < 1 ? 1 : runs)});
}

// numpy's mean time for the cyclic autocorrelation of the same centred column over its sum of
// squares, through rfft and irfft, in seconds; 0 when Debian's python3 with numpy cannot run it.
double NumpyCorrelationSeconds(int64_t runs) {
  const char *program =
      "import sys, time, numpy\n"
      "n = int(sys.argv[1])\n"
      "k = numpy.arange(1, 4097)\n"
      "m = 1000 * numpy.sin(k / 50.0) + (k * 7919 % 101)\n"
      "m = m - (m.max() + m.min()) / 2\n"
      "def correlate():\n"
      "    f = numpy.fft.rfft(m)\n"
      "    return numpy.fft.irfft(f.real ** 2 + f.imag ** 2, len(m)) / numpy.dot(m, m)\n"
      "correlate()\n"
      "t = time.perf_counter()\n"
      "for _ in range(n): correlate()\n"
      "print((time.perf_counter() - t) / n)\n";
  return PythonSeconds(program, {std::to_string(runs < 1 ? 1 : runs)});
}

void PerPoint(benchmark::State &state) {
  state.counters["per_point"] = benchmark::Counter(
      double(state.iterations()) * n__, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SmoothingHalfWidth16(benchmark::State &state) {
  if (!OpenWorksheet(state)) return;
  WorksheetStep step{Smoothing, 0, 16, 0};
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(ApplyToRange(step));
  double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                double(state.iterations());
  PerPoint(state);
  double scipy = ScipySeconds(std::max<int64_t>(state.iterations(), 100));
  if (scipy > 0) {
    state.counters["scipy_us"] = scipy * 1e6;
    state.counters["vs_scipy"] = ours / scipy;
  } else {
    state.SkipWithError("/usr/bin/python3 with scipy did not run savgol_filter (make deps)");
  }
  CloseMachine();
}
BENCHMARK(BM_SmoothingHalfWidth16)->Unit(benchmark::kMicrosecond);

// The autocorrelation two ways in each run: the sums alone, what numpy's call computes (the
// sum of squares and every lag's cyclic sum over it), and the whole operation as the
// worksheet runs it after the question, with the progress bar; the range is put back after
// each run, which halves it.
void BM_Autocorrelation(benchmark::State &state) {
  if (!OpenWorksheet(state)) return;
  WorksheetStep step{Autocorrelation, 0, 1, CentreForCorrelation()};
  std::span<const double> m(st.Ar->data() + 1, n__);
  double sums = 0, whole = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    double S = std::inner_product(m.begin(), m.end(), m.begin(), 0.0);
    benchmark::DoNotOptimize(CyclicCorrelation(m, S).data());
    auto between = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ApplyToRange(step));
    auto end = std::chrono::steady_clock::now();
    sums += std::chrono::duration<double>(between - start).count();
    whole += std::chrono::duration<double>(end - between).count();
    st.endplot = st.i__ = n__;
  }
  double numpy = NumpyCorrelationSeconds(std::max<int64_t>(state.iterations(), 100));
  if (numpy > 0) {
    double runs = double(state.iterations());
    state.counters["numpy_us"] = numpy * 1e6;
    state.counters["sums_us"] = sums / runs * 1e6;
    state.counters["whole_us"] = whole / runs * 1e6;
    state.counters["sums_vs_numpy"] = sums / runs / numpy;
    state.counters["vs_numpy"] = whole / runs / numpy;
  } else {
    state.SkipWithError("/usr/bin/python3 with numpy did not run (make deps)");
  }
  CloseMachine();
}
BENCHMARK(BM_Autocorrelation)->Unit(benchmark::kMicrosecond);

// An operation with its bar at every point (the arithmetic items, the derivative), and the
// bar alone: the transform items do nothing point by point.
void BM_OperationWithProgressBar(benchmark::State &state) {
  if (!OpenWorksheet(state)) return;
  WorksheetStep step{static_cast<int>(state.range(0)), 1.5, 1, 0};
  for (auto _ : state) benchmark::DoNotOptimize(ApplyToRange(step));
  PerPoint(state);
  CloseMachine();
}
BENCHMARK(BM_OperationWithProgressBar)
    ->ArgName("item")
    ->Arg(AddToY)
    ->Arg(Derivative)
    ->Arg(Smoothing)
    ->Arg(ForwardFFT)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
