// A whole headless run: start-up to the main menu and QUIT, under the virtual clock.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

#include "platform/machine.h"
#include "shell/startup.h"
#include "shell/state.h"

static void BM_StartUpToQuit(benchmark::State &state) {
  char dir[] = "/tmp/ionvista-bench-XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary directory");
    return;
  }
  MachineOptions opt;
  opt.headless = true;
  opt.keysText = "Right Enter Enter Left Enter";
  opt.clock = "virtual";
  opt.settingsDir = dir;
  opt.port = "sim";
  opt.printer = std::string(dir) + "/LPT1.PRN";
  for (auto _ : state) {
    std::string error;
    if (!OpenMachine(opt, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    st = ProgramState{};
    int code = -1;
    try {
      IonVista();
    } catch (const HaltProgram &h) {
      code = h.code;
    }
    CloseMachine();
    if (code != 0) state.SkipWithError("the run did not end with QUIT");
  }
  std::system((std::string("rm -rf ") + dir).c_str());
}
BENCHMARK(BM_StartUpToQuit)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
