// A scan on the simulated board under the real clock, drawn in the window: wall time per
// point against the least the protocol needs (one DAC load and one conversion: 4 ms + 5 ms
// + the conversion time). Needs a display: run it under xvfb-run.
#include <chrono>
#include <cstdlib>

#include "bench/bench_machine.h"
#include "cey/curve_plot.h"
#include "cey/scan_loop.h"
#include "platform/sdl/sdl_backend.h"

namespace {
constexpr int kPoints = 100;
constexpr int kConversionUs = 100;

void SetUpMeasurement() {
  st = ProgramState{};
  StartUpState();
  st.endplot = st.i__ = kPoints;
  st.DevicePresent = true;
  st.NumberPerPoint = 1;
  st.cycle = 1;
  st.Delay1 = st.Delay2 = st.Delay3 = st.FirstDelay = 0;
  st.Requirement = 1;
  st.TimerBool = false;
}

void BM_ScanPointInWindow(benchmark::State &state) {
  // BENCH_HEADLESS measures the same scan without a window.
  MachineOptions opt = std::getenv("BENCH_HEADLESS") ? Headless("real", "sim") : MachineOptions{};
  opt.port = "sim";
  opt.simConversionUs = kConversionUs;
  if (!OpenBenchMachine(opt, state, MakeSdlBackend)) return;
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
