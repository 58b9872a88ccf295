// One demonstration scan over the default range with the sub-scan box, under the virtual
// clock, with large point markers against small ones: a marker that covers the whole plot
// costs the pixels of the plot, not those of its circle, whole or a sector of it.
#include "bench/bench_machine.h"
#include "cey/scan_loop.h"
#include "tests/support/curve_view.h"

namespace {

// The processor time of one scan with markers of the given radius and angles.
double ScanMillis(int radius, int beginAngle, int endAngle) {
  st = ProgramState{};
  StartUpState();
  st.DevicePresent = false;
  st.Requirement = 1;
  st.TimerBool = false;
  // The delays cost no processor time under the virtual clock; without them the scan stays
  // well inside the clock time the headless runner allows without a key.
  st.Delay1 = st.Delay2 = 0;
  st.Radius = radius;
  st.BeginAngle = beginAngle;
  st.EndAngle = endAngle;
  InitGraph();
  CurveState cs;
  DrawCurveView(cs);
  cs.Running = true;
  double start = ThreadCpuMicros() / 1e3;
  RunScans(cs);
  return ThreadCpuMicros() / 1e3 - start;
}

// Markers of radius small and large, drawn from beginAngle to endAngle.
void ScanMarkers(benchmark::State &state, int small, int large, int beginAngle, int endAngle) {
  if (!OpenBenchMachine(Headless("virtual", "none"), state)) return;
  double smallMs = 0, largeMs = 0;
  for (auto _ : state) {
    smallMs += ScanMillis(small, beginAngle, endAngle);
    largeMs += ScanMillis(large, beginAngle, endAngle);
  }
  CloseMachine();
  double n = static_cast<double>(state.iterations());
  state.counters["radius" + std::to_string(small) + "_ms"] = smallMs / n;
  state.counters["radius" + std::to_string(large) + "_ms"] = largeMs / n;
  state.counters["ratio"] = largeMs / smallMs;
}

void BM_ScanMarkers(benchmark::State &state) {
  ScanMarkers(state, 3, 999999, 0, 360);
}
BENCHMARK(BM_ScanMarkers)->Unit(benchmark::kMillisecond);

// A sector that leaves out its first 5 degrees: each pixel is decided against the sector.
void BM_ScanSectorMarkers(benchmark::State &state) {
  ScanMarkers(state, 8, 4096, 5, 360);
}
BENCHMARK(BM_ScanSectorMarkers)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
