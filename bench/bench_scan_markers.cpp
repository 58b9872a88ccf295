// One demonstration scan over the default range with the sub-scan box, under the virtual
// clock, with sector markers of radius 999 999 against radius 3: a marker that covers the
// whole plot costs the pixels of the plot, not those of its circle.
#include "bench/bench_machine.h"
#include "cey/scan_loop.h"
#include "tests/support/curve_view.h"

namespace {

// The processor time of one scan with markers of the given radius.
double ScanMillis(int radius) {
  st = ProgramState{};
  StartUpState();
  st.DevicePresent = false;
  st.Requirement = 1;
  st.TimerBool = false;
  // The delays cost no processor time under the virtual clock; without them the scan stays
  // well inside the clock time the headless runner allows without a key.
  st.Delay1 = st.Delay2 = 0;
  st.Radius = radius;
  InitGraph();
  CurveState cs;
  DrawCurveView(cs);
  cs.Running = true;
  double start = ThreadCpuMicros() / 1e3;
  RunScans(cs);
  return ThreadCpuMicros() / 1e3 - start;
}

void BM_ScanMarkers(benchmark::State &state) {
  if (!OpenBenchMachine(Headless("virtual", "none"), state)) return;
  double small = 0, large = 0;
  for (auto _ : state) {
    small += ScanMillis(3);
    large += ScanMillis(999999);
  }
  CloseMachine();
  double n = static_cast<double>(state.iterations());
  state.counters["radius3_ms"] = small / n;
  state.counters["radius999999_ms"] = large / n;
  state.counters["ratio"] = large / small;
}
BENCHMARK(BM_ScanMarkers)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
