// Saving and loading a 4096-point .dat file, against plain buffered C I/O of the same text
// and, for loading, against Debian's numpy reading the same file in the same run (vs_numpy);
// and the whole open of that file through the picker up to the drawn curve view.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "bench/bench_machine.h"
#include "files/dat_file.h"
#include "files/file_menu.h"
#include "platform/files/files.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// A headless machine that needs no keys: no header question and no error window come up.
bool OpenBench(benchmark::State &state, std::string &dir) {
  if (!OpenBenchMachine(Headless("virtual", "sim"), state)) return false;
  dir = BenchDir();
  Umolchanie();
  st.Ar = std::make_unique<Arr>();
  st.ScanNumber = 1;
  st.beginplot = st.MeasuredFrom = 1;
  st.endplot = st.MeasuredTo = n__;
  for (int k = 1; k <= n__; k++) {
    st.c[k].x = 10 + k * 0.01f;
    (*st.Ar)[k] = k * 0.37;
  }
  st.filename__ = dir + "/BENCH.dat";
  return true;
}

void WriteWithStdio(const std::string &path, bool durable) {
  std::string temp = path + ".tmp";
  FILE *f = std::fopen(durable ? temp.c_str() : path.c_str(), "wb");
  for (int k = 1; k <= n__; k++)
    std::fprintf(f, "%3.3f %.6f\r\n", double(st.c[k].x), (*st.Ar)[k] * st.Scale);
  if (durable) {
    std::fflush(f);
    fsync(fileno(f));
  }
  std::fclose(f);
  if (durable) std::rename(temp.c_str(), path.c_str());
}

void ReadWithStdio(const std::string &path) {
  FILE *f = std::fopen(path.c_str(), "rb");
  char line[256];
  int k = 0;
  while (k < n__ && std::fgets(line, sizeof line, f)) {
    char *end = nullptr;
    k++;
    st.c[k].x = std::strtof(line, &end);
    st.c[k].y = std::strtod(end, nullptr);
  }
  std::fclose(f);
}

// numpy.loadtxt's mean time for the file over the given number of loads, in seconds; 0 when
// Debian's python3 with numpy cannot run it.
double NumpySeconds(const std::string &path, int64_t loads) {
  const char *program = "import sys, time, numpy\n"
                        "path, n = sys.argv[1], int(sys.argv[2])\n"
                        "numpy.loadtxt(path, comments='<')\n"
                        "t = time.perf_counter()\n"
                        "for _ in range(n): numpy.loadtxt(path, comments='<')\n"
                        "print((time.perf_counter() - t) / n)\n";
  return PythonSeconds(program, {path, std::to_string(std::max<int64_t>(loads, 1))});
}

void BM_Save(benchmark::State &state) {
  std::string dir;
  if (!OpenBench(state, dir)) return;
  std::string plain = dir + "/PLAIN.dat";
  double saving = 0, stdio = 0, durable = 0;
  for (auto _ : state) {
    Clock::time_point t = Clock::now();
    Save_(DataHolds());
    double s = Seconds(t);
    state.SetIterationTime(s);
    saving += s;
    t = Clock::now();
    WriteWithStdio(plain, false);
    stdio += Seconds(t);
    t = Clock::now();
    WriteWithStdio(plain, true);
    durable += Seconds(t);
  }
  state.counters["vs_stdio"] = saving / stdio;
  state.counters["vs_stdio_fsync_rename"] = saving / durable;
  CloseMachine();
}
BENCHMARK(BM_Save)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State &state) {
  std::string dir;
  if (!OpenBench(state, dir)) return;
  Save_(DataHolds());
  double loading = 0, stdio = 0;
  for (auto _ : state) {
    Clock::time_point t = Clock::now();
    Assign(st.f, st.filename__);
    if (!LoadSpectrum()) state.SkipWithError("the file did not load");
    double s = Seconds(t);
    state.SetIterationTime(s);
    loading += s;
    t = Clock::now();
    ReadWithStdio(HostPath(st.filename__));
    stdio += Seconds(t);
  }
  state.counters["vs_stdio"] = loading / stdio;
  double numpy = NumpySeconds(HostPath(st.filename__), state.iterations());
  if (numpy > 0) {
    state.counters["numpy_ms"] = numpy * 1e3;
    state.counters["vs_numpy"] = loading / state.iterations() / numpy;
  } else {
    state.SkipWithError("/usr/bin/python3 with numpy did not load the file (make deps)");
  }
  CloseMachine();
}
BENCHMARK(BM_Load)->UseManualTime()->Unit(benchmark::kMillisecond);

// The picker on a machine as start-up leaves it, with Enter to come: it picks the first file.
// True when the curve view of the whole file then waits for a key.
bool OpenFirstFile(benchmark::State &state) {
  MachineOptions opt = Headless("virtual", "sim");
  opt.keysText = "Enter";
  if (!OpenBenchMachine(opt, state)) return false;
  StartUpState();
  state.ResumeTiming();
  bool waits = false;
  try {
    Open_(1, DataHolds());
  } catch (const HaltProgram &h) {
    waits = h.code == 3 && st.endplot == n__;
  }
  state.PauseTiming();
  CloseMachine();
  return waits;
}

// The whole open of the 4096-point file, alone in its directory, through the program's own
// picker: its first page, Enter on the file, the status boxes, the load and the drawn curve
// view, until the view waits for its first key.
void BM_OpenThroughPicker(benchmark::State &state) {
  std::string dir;
  if (!OpenBench(state, dir)) return;
  std::string alone = dir + "/open";
  std::error_code error;
  std::filesystem::create_directories(alone, error);
  st.filename__ = alone + "/BENCH.dat";
  Save_(DataHolds());
  CloseMachine();
  if (!FileExists(st.filename__)) {
    state.SkipWithError("cannot save the file to open");
    return;
  }
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(alone);
  for (auto _ : state) {
    state.PauseTiming();
    if (!OpenFirstFile(state)) {
      state.SkipWithError("the curve view of the opened file did not come up");
      break;
    }
    state.ResumeTiming();
  }
  std::filesystem::current_path(before);
}
BENCHMARK(BM_OpenThroughPicker)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
