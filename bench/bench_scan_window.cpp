// A scan on the simulated board under the real clock, drawn in the window at scales 1 and 2,
// as a user's run draws it: 16 sub-scans a point with the sub-scan box, the point plotted
// with its marker, the scan number, the key poll and the frames shown. The settling delays
// are 0, so that a point costs the protocol's own waits (one DAC load and 16 conversions)
// and what the program does besides. The waits are measured in the same run: the same DAC
// loads and conversions with nothing drawn. Needs a display: run it under xvfb-run.
#include <chrono>
#include <cstdlib>

#include "bench/bench_machine.h"
#include "board/converter_board.h"
#include "cey/curve_plot.h"
#include "cey/device_port.h"
#include "cey/scan_loop.h"
#include "platform/sdl/sdl_backend.h"

namespace {
constexpr int kPoints = 30;
constexpr int kConversionUs = 100;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void SetUpMeasurement() {
  st = ProgramState{};
  StartUpState();
  st.endplot = st.i__ = kPoints;
  st.DevicePresent = true;
  st.Delay1 = st.Delay2 = st.Delay3 = st.FirstDelay = 0;
  st.Requirement = 1;
  st.TimerBool = false;
}

// The wall time of one scan of kPoints points.
double ScanSeconds() {
  SetUpMeasurement();
  CurveState cs;
  SetPlotViewPort();
  SetPlotSize(cs);
  st.min.y = 0;
  st.Peak.y = 4;
  DrawCurve(cs);
  SetWriteMode(XORPut);
  cs.Running = true;
  const auto start = std::chrono::steady_clock::now();
  RunScans(cs);
  return SecondsSince(start);
}

// The wall time of the same points' DAC loads and conversions alone.
double ProtocolSeconds() {
  const auto start = std::chrono::steady_clock::now();
  for (int p = 1; p <= kPoints; p++) {
    WriteDAC(DACCode(p));
    for (int k = 1; k <= SubscansPerPoint(); k++) Convert([] { return false; });
  }
  return SecondsSince(start);
}

void BM_ScanPointInWindow(benchmark::State &state) {
  // BENCH_HEADLESS measures the same scan without a window.
  MachineOptions opt = std::getenv("BENCH_HEADLESS") ? Headless("real", "sim") : MachineOptions{};
  opt.port = "sim";
  opt.simConversionUs = kConversionUs;
  opt.scale = int(state.range(0));
  if (!OpenBenchMachine(opt, state, MakeSdlBackend)) return;
  double scan = 0, protocol = 0;
  for (auto _ : state) {
    scan += ScanSeconds();
    protocol += ProtocolSeconds();
  }
  CloseMachine();
  const double points = double(state.iterations()) * kPoints;
  const double pointMs = scan / points * 1e3, waitsMs = protocol / points * 1e3;
  state.counters["point_ms"] = pointMs;
  state.counters["protocol_ms"] = waitsMs;
  state.counters["beyond_protocol_ms"] = pointMs - waitsMs;
  state.counters["ratio_to_protocol"] = pointMs / waitsMs;
}
} // namespace

BENCHMARK(BM_ScanPointInWindow)
    ->ArgName("scale")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_MAIN();
