// A full redraw of the curve view over all 4096 points: background window, axes with both
// grids and the Y labels, and the curve, as joined lines or as markers.
#include "bench/bench_machine.h"
#include "cey/curve_plot.h"

namespace {

// The two lines of the simulated board over the whole DAC range, ticks every volt.
void SetUpCurve(CurveState &cs, bool line, int radius) {
  InitGraph();
  st = ProgramState{};
  for (int k = 1; k <= n__; k++) st.c[k].x = static_cast<float>((k - 1) * 0.004);
  BoardLines();
  st.beginplot = 1;
  st.endplot = n__;
  st.firsttickstr__ = "auto";
  st.step__ = 1;
  st.grid = {true, true};
  st.ShowY = true;
  st.Line_ = line;
  st.Radius = radius;
  st.BeginAngle = 0;
  st.EndAngle = 360;
  SetPlotSize(cs);
  FindExtremes(false);
}

void BM_CurveRedraw(benchmark::State &state) {
  CurveState cs;
  SetUpCurve(cs, state.range(0) == 1, static_cast<int>(state.range(1)));
  for (auto _ : state) {
    DrawCurve(cs);
    benchmark::DoNotOptimize(FrameBuffer()[ScreenWidth * 200 + 300]);
  }
  state.SetLabel(state.range(0) == 1 ? "lines" : "markers");
}

} // namespace

BENCHMARK(BM_CurveRedraw)
    ->ArgNames({"line", "radius"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({0, 3})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
