// One demonstration point of 16 sub-scans with the default settings under the virtual
// clock, where the delays cost nothing, drawn in XOR mode as the scan draws its points: the
// processor time of the whole point against that of its 16 readings alone. A record with no
// target: bench_scan_window measures what a point costs in a user's run.
#include "bench/bench_machine.h"
#include "cey/device_port.h"
#include "cey/plot_geometry.h"
#include "cey/scan_loop.h"

namespace {

constexpr int Point = 750; // 3 V, among the demonstration's lines

void BM_DemoPoint(benchmark::State &state) {
  if (!OpenBenchMachine(Headless("virtual", "none"), state)) return;
  StartUpState();
  st.DevicePresent = false;
  st.ScanNumber = 1;
  st.Subscanwin = state.range(0) != 0;
  CurveState cs;
  SetPlotViewPort();
  SetPlotSize(cs);
  cs.ScanDir = 1;
  SetWriteMode(XORPut);
  // In batches, so that reading the processor clock costs next to nothing.
  constexpr int Batch = 64;
  double pointUs = 0, readingsUs = 0;
  long sum = 0;
  for (auto _ : state) {
    double t0 = ThreadCpuMicros();
    for (int b = 0; b < Batch; b++) ScanPoint(cs, Point);
    double t1 = ThreadCpuMicros();
    for (int b = 0; b < Batch; b++)
      for (int k = 1; k <= 16; k++) sum += DemoReading(Point, k, cs.ScanDir);
    double t2 = ThreadCpuMicros();
    pointUs += t1 - t0;
    readingsUs += t2 - t1;
  }
  benchmark::DoNotOptimize(sum);
  CloseMachine();
  double n = static_cast<double>(state.iterations()) * Batch;
  state.counters["point_us"] = pointUs / n;
  state.counters["readings_us"] = readingsUs / n;
  state.counters["ratio"] = pointUs / readingsUs;
}
// With the sub-scan box (the default) and without it.
BENCHMARK(BM_DemoPoint)->ArgName("subscan_box")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
