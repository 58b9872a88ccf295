// Saving and loading a 4096-point .dat file, against plain buffered C I/O of the same text.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "bench/bench_machine.h"
#include "files/dat_file.h"
#include "platform/files.h"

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
  st.beginplot = 1;
  st.endplot = n__;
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

void BM_Save(benchmark::State &state) {
  std::string dir;
  if (!OpenBench(state, dir)) return;
  std::string plain = dir + "/PLAIN.dat";
  double saving = 0, stdio = 0, durable = 0;
  for (auto _ : state) {
    Clock::time_point t = Clock::now();
    Save_();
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
  Save_();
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
  CloseMachine();
}
BENCHMARK(BM_Load)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
