// What the benchmarks share: a machine of their own, with its settings and printer in a
// temporary directory, the program state as start-up leaves it, the simulated board's curve
// and the processor clock.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "platform/graph/graph.h"
#include "platform/machine/machine.h"
#include "platform/machine/sim_board.h"
#include "shell/startup.h"
#include "state/defaults.h"
#include "state/state.h"
#include "tests/support/scratch.h"

// The benchmarks' own directory for settings, printer and files, removed at exit; empty when
// none can be made. The temporary directory is watched from then on: a run that leaves
// anything else in it fails.
inline const std::string &BenchDir() {
  [[maybe_unused]] static const bool watched = WatchTempDir();
  static const ScratchDir dir("ionvista-bench");
  return dir.path;
}

// Opens the machine opt describes (headless with no keys unless it says otherwise, a window
// through window); false, and the benchmark skipped, when it cannot.
inline bool OpenBenchMachine(MachineOptions opt, benchmark::State &state,
                             WindowFactory window = nullptr) {
  const std::string &dir = BenchDir();
  if (dir.empty()) {
    state.SkipWithError("no temporary directory");
    return false;
  }
  if (opt.settingsDir.empty()) opt.settingsDir = dir;
  if (opt.printer.empty()) opt.printer = dir + "/LPT1.PRN";
  if (opt.headless && opt.keysText.empty()) opt.keysText = " ";
  std::string error;
  if (!OpenMachine(opt, error, window)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  st = ProgramState{};
  InitGraph();
  return true;
}

// The points 4 mV apart, the range 1..376 and the defaults, as after start-up.
inline void StartUpState() {
  SetUpPoints();
  Umolchanie();
}

// A headless machine on the given clock and port.
inline MachineOptions Headless(const char *clock, const char *port) {
  MachineOptions opt;
  opt.headless = true;
  opt.clock = clock;
  opt.port = port;
  return opt;
}

// The simulated board's two lines as the ordinates of every point: the curve a measurement
// over the whole DAC range brings.
inline void BoardLines() {
  for (int k = 1; k <= n__; k++) st.c[k].y = SimBoardCode(k);
}

// The processor time of this thread.
inline double ThreadCpuMicros() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// The number of seconds Debian's python3 prints after running program with args (each one
// word): the benchmarks' outside references, numpy and scipy, measured in the same run. 0
// when it cannot run.
inline double PythonSeconds(const std::string &program, const std::vector<std::string> &args) {
  auto quoted = [](const std::string &text) {
    std::string q = "'";
    for (char ch : text) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
  };
  std::string command = "/usr/bin/python3 -c " + quoted(program);
  for (const std::string &arg : args) command += " " + quoted(arg);
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) return 0;
  double seconds = 0;
  if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = 0;
  return pclose(pipe) == 0 ? seconds : 0;
}
