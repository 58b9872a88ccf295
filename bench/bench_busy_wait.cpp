// How far a 1 ms busy wait overshoots under the real clock.
#include <algorithm>
#include <chrono>

#include "bench/bench_machine.h"
#include "platform/machine/port.h"

static void BM_BusyDelay1ms(benchmark::State &state) {
  // The real clock is needed here: under the virtual one the delays cost no time to measure.
  if (!OpenBenchMachine(Headless("real", "none"), state)) return;
  double sum = 0, worst = 0;
  long waits = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      auto start = std::chrono::steady_clock::now();
      BusyDelay(1);
      std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
      // A wait of 1030 us gives 3; one under 1 ms gives a negative value, which lowers the mean
      // but never the maximum, as that starts at 0.
      double overshoot = (spent.count() - 1000) / 10; // per cent of 1 ms
      sum += overshoot;
      worst = std::max(worst, overshoot);
      ++waits;
    }
  }
  state.counters["mean_overshoot_pct"] = sum / waits;
  state.counters["max_overshoot_pct"] = worst;
  CloseMachine();
}
// One iteration already makes 1000 waits, about a second in all.
BENCHMARK(BM_BusyDelay1ms)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
