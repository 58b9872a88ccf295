// A long demonstration measurement under the virtual clock: 1000 scans of a short range with
// the default settings otherwise. The maximum resident set and the processor time of a scan
// near scan 10 and near scan 1000 must be alike: nothing may grow with the scans.
#include <sys/resource.h>

#include <algorithm>
#include <memory>

#include "bench/bench_machine.h"
#include "cey/scan_loop.h"
#include "platform/internal/backend.h"
#include "tests/support/curve_view.h"

namespace {

constexpr int Scans = 1000, Points = 100;
// Each window holds ten whole scans, from the first point of its first scan to the first
// point of the scan after its last; the end of the measurement (the melody after the last
// scan) is no scan's own cost and lies outside both. Other work on the machine can slow a
// whole stretch of scans: each window keeps its fastest of several measurements.
constexpr int EarlyFirst = 6, LateFirst = Scans - 10, Window = 10;

long MaxRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// What the machine sees at the first point of each scan: the processor time so far and the
// maximum resident set (at scan 10 of the first measurement against the end of the last).
struct ScanMarks {
  double cpuUs[Scans + 1]{};
  long rssKb[Scans + 1]{};
  int lastScan = 0;
};
ScanMarks marks;

// A backend without a window or keys that notes every scan where its first point polls the
// keyboard.
class ObservingBackend : public Backend {
public:
  void Pump() override {}
  void FeedKeys(bool block) override {
    if (block) Halt(3); // no key ever comes
    const int scan = st.ScanNumber;
    if (scan == marks.lastScan || scan < 1 || scan > Scans) return;
    marks.lastScan = scan;
    marks.cpuUs[scan] = ThreadCpuMicros();
    marks.rssKb[scan] = MaxRssKb();
  }
  void WaitKey(int64_t) override { Halt(3); }
  void Present() override {}
  void Tone(int) override {}
  void Idle(int) override {}
};

std::unique_ptr<Backend> MakeObservingBackend(const MachineOptions &, std::string &) {
  return std::make_unique<ObservingBackend>();
}

double UsPerScan(int first) {
  return (marks.cpuUs[first + Window] - marks.cpuUs[first]) / Window;
}

void BM_LongRun(benchmark::State &state) {
  MachineOptions opt;
  opt.clock = "virtual";
  opt.port = "none";
  if (!OpenBenchMachine(opt, state, MakeObservingBackend)) return;
  long rssAt10 = 0, rssAtEnd = 0;
  double early = 1e300, late = 1e300;
  for (auto _ : state) {
    marks = ScanMarks{};
    st = ProgramState{};
    StartUpState();
    st.DevicePresent = false;
    st.endplot = st.i__ = Points;
    st.Requirement = Scans;
    InitGraph();
    CurveState cs;
    DrawCurveView(cs);
    cs.Running = true;
    try {
      RunScans(cs);
    } catch (const HaltProgram &) {
      // falls through to the count below: the run asked for a key
    }
    if (st.ScanNumber != Scans || marks.lastScan != Scans) {
      state.SkipWithError("the measurement did not run its 1000 scans");
      break;
    }
    if (rssAt10 == 0) rssAt10 = marks.rssKb[10];
    rssAtEnd = MaxRssKb();
    early = std::min(early, UsPerScan(EarlyFirst));
    late = std::min(late, UsPerScan(LateFirst));
  }
  CloseMachine();
  state.counters["rss_kb_10"] = double(rssAt10);
  state.counters["rss_kb_1000"] = double(rssAtEnd);
  state.counters["rss_growth_kb"] = double(rssAtEnd - rssAt10);
  state.counters["us_per_scan_10"] = early;
  state.counters["us_per_scan_1000"] = late;
  state.counters["time_ratio"] = late / early;
}
BENCHMARK(BM_LongRun)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
