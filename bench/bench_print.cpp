// A full printout of the plot area at the default size into the capture file, against one
// write of the same number of bytes to that file in the same run (vs_one_write).
#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/bench_machine.h"
#include "print/screen_copy.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Every colour in stripes across the plot area, so that every pattern is printed.
void PaintScreen() {
  for (int colour = 0; colour < 16; colour++) {
    SetFillStyle(1, colour);
    Bar(50 + 36 * colour, 15, 50 + 36 * colour + 35, GetMaxY() - 25);
  }
}

double OneWrite(const std::string &path, size_t bytes) {
  std::vector<char> data(bytes, 0x55);
  std::filesystem::resize_file(path, 0);
  Clock::time_point start = Clock::now();
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  bool ok = fd >= 0 && write(fd, data.data(), bytes) == static_cast<ssize_t>(bytes);
  if (fd >= 0) close(fd);
  double seconds = Seconds(start);
  return ok ? seconds : 0;
}

void BM_DefaultPrintout(benchmark::State &state) {
  if (!OpenBenchMachine(Headless("virtual", "none"), state)) return;
  StartUpState();
  PaintScreen();
  const std::string path = BenchDir() + "/LPT1.PRN";
  double printing = 0, writing = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    // Emptied, not removed: the printer channel keeps the file open.
    if (std::filesystem::exists(path)) std::filesystem::resize_file(path, 0);
    Clock::time_point start = Clock::now();
    PrintImage(50, 15, GetMaxX() - 20, GetMaxY() - 25, st.PrintWidth, st.PrintHeight);
    printing += Seconds(start);
    bytes = std::filesystem::file_size(path);
    writing += OneWrite(path, bytes);
  }
  CloseMachine();
  if (writing <= 0) {
    state.SkipWithError("the capture file cannot be written");
    return;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["vs_one_write"] = printing / writing;
}
BENCHMARK(BM_DefaultPrintout)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
