// One point's port traffic on the simulated board under the real clock: a DAC load and
// 16 conversions, against the waits the protocol itself requires.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/bench_machine.h"
#include "cey/device_port.h"

static void BM_DacLoadAndSixteenReadings(benchmark::State &state) {
  const int conversionUs = 100;
  MachineOptions opt = Headless("real", "sim");
  opt.simConversionUs = conversionUs;
  if (!OpenBenchMachine(opt, state)) return;
  st.beginplot = 1;
  const double requiredUs = 4000 + 16 * (5000 + conversionUs);
  double spentUs = 0;
  long sum = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    WriteDAC(195);
    bool abandoned;
    for (int k = 0; k < 16; k++) sum += ReadADC(2, abandoned);
    spentUs +=
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  CloseMachine();
  if (sum != 16L * 3200 * state.iterations()) state.SkipWithError("wrong readings");
  state.counters["ratio"] = spentUs / (requiredUs * state.iterations());
}
BENCHMARK(BM_DacLoadAndSixteenReadings)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
