// The picker's first page in a directory of 10 000 .dat files: the time from opening the picker
// until it waits for a key, against a plain listing of the same directory (readdir, every name
// kept) in the same run. The counter vs_listing is their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "bench/bench_machine.h"
#include "files/file_menu.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Files = 10000;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// A directory of Files empty spectra SCAN00001.dat ..., made once; empty when it cannot be.
std::string ManyFiles() {
  static const std::string dir = [] {
    std::string path = BenchDir() + "/picker";
    std::error_code error;
    if (BenchDir().empty() || !std::filesystem::create_directory(path, error)) return std::string();
    for (int k = 1; k <= Files; k++) {
      std::string digits = std::to_string(k);
      std::ofstream(path + "/SCAN" + std::string(5 - digits.size(), '0') + digits + ".dat");
    }
    return path;
  }();
  return dir;
}

size_t PlainListing() {
  std::vector<std::string> names;
  DIR *dir = opendir(".");
  while (const dirent *entry = readdir(dir)) names.emplace_back(entry->d_name);
  closedir(dir);
  return names.size();
}

// The picker in open mode with no key to come: it halts at its first key read, with the page
// on the screen.
bool ShowFirstPage() {
  try {
    Open_(1, DataHolds());
  } catch (const HaltProgram &h) {
    return h.code == 3;
  }
  return false;
}

void BM_PickerFirstPage(benchmark::State &state) {
  if (!OpenBenchMachine(Headless("virtual", "none"), state)) return;
  StartUpState();
  std::string dir = ManyFiles();
  std::filesystem::path before = std::filesystem::current_path();
  if (dir.empty()) {
    state.SkipWithError("cannot make the directory of files");
  } else {
    std::filesystem::current_path(dir);
    double picker = 0, listing = 0;
    for (auto _ : state) {
      Clock::time_point t = Clock::now();
      bool shown = ShowFirstPage();
      double s = Seconds(t);
      state.SetIterationTime(s);
      picker += s;
      if (!shown) {
        state.SkipWithError("the picker did not wait for a key");
        break;
      }
      t = Clock::now();
      benchmark::DoNotOptimize(PlainListing());
      listing += Seconds(t);
    }
    state.counters["vs_listing"] = picker / listing;
    std::filesystem::current_path(before);
  }
  CloseMachine();
}
BENCHMARK(BM_PickerFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
