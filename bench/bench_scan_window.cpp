// A scan on the simulated board under the real clock, drawn in the window: wall time per
// point against the least the protocol needs (one DAC load and one conversion: 4 ms + 5 ms
// + the conversion time). Needs a display: run it under xvfb-run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "cey/curve_plot.h"
#include "cey/scan_loop.h"
#include "platform/graph.h"
#include "platform/machine.h"
#include "shell/defaults.h"
#include "shell/state.h"

namespace {
constexpr int kPoints = 100;
constexpr int kConversionUs = 100;

void SetUpMeasurement() {
  st = ProgramState{};
  Umolchanie();
  st.voltstep__ = 0.004;
  st.DACstep = 1;
  st.Ar = std::make_unique<Arr>();
  for (int k = 1; k <= n__; k++) st.c[k].x = static_cast<float>((k - 1) * 0.004);
  st.beginplot = st.i_ = 1;
  st.endplot = st.i__ = kPoints;
  st.DevicePresent = true;
  st.NumberPerPoint = 1;
  st.cycle = 1;
  st.Delay1 = st.Delay2 = st.Delay3 = st.FirstDelay = 0;
  st.Requirement = 1;
  st.TimerBool = false;
}

void BM_ScanPointInWindow(benchmark::State &state) {
  MachineOptions opt;
  opt.port = "sim";
  if (std::getenv("BENCH_HEADLESS")) opt.headless = true, opt.keysText = " ", opt.clock = "real";
  opt.simConversionUs = kConversionUs;
  opt.settingsDir = "/tmp/ionvista-bench-window";
  opt.printer = "/tmp/ionvista-bench-window/LPT1.PRN";
  std::string error;
  if (!OpenMachine(opt, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  InitGraph();
  double seconds = 0;
  for (auto _ : state) {
    SetUpMeasurement();
    CurveState cs;
    SetPlotViewPort();
    SetPlotSize(cs);
    st.min.y = 0;
    st.Peak.y = 4;
    DrawCurve(cs);
    SetWriteMode(XORPut);
    cs.Running = true;
    auto start = std::chrono::steady_clock::now();
    RunScans(cs);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  CloseMachine();
  double perPoint = seconds / (state.iterations() * kPoints);
  state.counters["ms_per_point"] = perPoint * 1e3;
  state.counters["ratio_to_protocol"] = perPoint / (9e-3 + kConversionUs * 1e-6);
}
} // namespace

BENCHMARK(BM_ScanPointInWindow)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
