// One demonstration scan over the default range with the sub-scan box, under the virtual
// clock, with sector markers of radius 999 999 against radius 3: a marker that covers the
// whole plot costs the pixels of the plot, not those of its circle.
#include <ctime>

#include "bench/bench_machine.h"
#include "cey/curve_plot.h"
#include "cey/scan_loop.h"

namespace {

double CpuMillis() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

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
  SetPlotViewPort();
  SetPlotSize(cs);
  FindExtremes(false);
  DrawCurve(cs);
  SetWriteMode(XORPut);
  cs.Running = true;
  double start = CpuMillis();
  RunScans(cs);
  return CpuMillis() - start;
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
