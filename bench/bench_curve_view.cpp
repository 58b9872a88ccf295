// The curve view's response to a key, on the headless machine: a Right or Left arrow (the
// cursor's move with its readout) and a key that rebuilds the view (Home: the full redraw).
// Each run types a script of keys into the view; the counter gives the time per key.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_machine.h"
#include "cey/plot_navigation.h"
#include "tests/support/curve_view.h"

namespace {

constexpr int KeysPerRun = 200;

// The two lines of the simulated board over points 1..points at 4 mV per point.
bool OpenView(benchmark::State &state, const std::string &script, int points) {
  MachineOptions opt = Headless("virtual", "none");
  opt.keysText = script;
  if (!OpenBenchMachine(opt, state)) return false;
  StartUpState();
  BoardLines();
  st.i__ = st.endplot = points;
  st.q = points / 2;
  st.velocity = 1;
  return true;
}

std::string Repeat(const std::string &keys, int times) {
  std::string script;
  for (int n = 0; n < times; n++) script += keys + " ";
  return script + "Enter";
}

void PerKey(benchmark::State &state, int keys) {
  state.counters["per_key"] = benchmark::Counter(
      keys, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Arrow keys in the cursor loop of a drawn view: MoveCursor, the converter check and the
// readout box for each key.
void BM_CursorArrow(benchmark::State &state) {
  const int points = static_cast<int>(state.range(0));
  const std::string script = "Right " + Repeat("Right Left", KeysPerRun / 2);
  for (auto _ : state) {
    state.PauseTiming();
    if (!OpenView(state, script, points)) break;
    CurveState cs;
    DrawCurveView(cs);
    state.ResumeTiming();
    CursorLoop(cs);
    state.PauseTiming();
    CloseMachine();
    state.ResumeTiming();
  }
  PerKey(state, KeysPerRun + 1);
}

// Home in the curve view: the whole view is rebuilt (background, axes, every point) and the
// cursor loop starts again.
void BM_ViewRedrawKey(benchmark::State &state) {
  const int points = static_cast<int>(state.range(0));
  const std::string script = Repeat("Home", KeysPerRun) + " Enter";
  for (auto _ : state) {
    state.PauseTiming();
    if (!OpenView(state, script, points)) break;
    state.ResumeTiming();
    CurveState cs;
    ViewCurve(cs);
    state.PauseTiming();
    CloseMachine();
    state.ResumeTiming();
  }
  PerKey(state, KeysPerRun + 1); // the first picture as well
}

} // namespace

BENCHMARK(BM_CursorArrow)->ArgName("points")->Arg(376)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewRedrawKey)->ArgName("points")->Arg(376)->Arg(4096)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
