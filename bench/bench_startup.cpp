// A whole headless run: start-up to the main menu and QUIT, under the virtual clock.
#include "bench/bench_machine.h"

static void BM_StartUpToQuit(benchmark::State &state) {
  MachineOptions opt = Headless("virtual", "sim");
  opt.keysText = "Right Enter Enter Left Enter";
  for (auto _ : state) {
    if (!OpenBenchMachine(opt, state)) return;
    int code = -1;
    try {
      IonVista();
    } catch (const HaltProgram &h) {
      code = h.code;
    }
    CloseMachine();
    if (code != 0) state.SkipWithError("the run did not end with QUIT");
  }
}
BENCHMARK(BM_StartUpToQuit)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
