// The window on a 3840 x 2160 screen (a virtual X server of its own): a whole frame shown at
// scales 1, 2 and 4, and a key that redraws the curve view from its event to the shown frame,
// each against a copy of the scaled frame's pixels measured in the same run (vs_copy).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include <SDL.h>

#include "bench/bench_machine.h"
#include "cey/plot_navigation.h"
#include "platform/internal/backend.h"
#include "platform/sdl/sdl_backend.h"
#include "tests/support/curve_view.h"
#include "tests/support/xvfb.h"

namespace {
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

double ProcessCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The screen of a large desktop, started once and stopped at exit; false when Xvfb cannot run.
bool LargeScreen(benchmark::State &state) {
  static Xvfb xvfb;
  static std::string why;
  static bool started = [] {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    bool ok = StartXvfb(xvfb, why, "3840x2160x24");
    std::atexit([] { StopXvfb(xvfb); });
    return ok;
  }();
  if (!started) state.SkipWithError(why.c_str());
  return started;
}

// The baseline of every ratio here: a copy of the pixels of a frame at the scale. A shown
// frame's pixels pass through memory that the cache does not hold (the X server's screen alone
// is 33 MB), so the copy goes round buffers of 64 MB and more in all (vs_copy); the copy of
// one buffer that stays in the cache is given as well (vs_cached_copy).
struct FrameCopy {
  std::vector<std::vector<uint32_t>> buffers;
  std::vector<uint32_t> cachedFrom, cachedTo;
  size_t next = 0;
  double cold = 0, cached = 0;
  explicit FrameCopy(int scale) {
    size_t pixels = size_t(ScreenWidth) * ScreenHeight * scale * scale;
    size_t count = std::max<size_t>(4, (64u << 20) / (pixels * sizeof(uint32_t)) + 1);
    buffers.assign(count, std::vector<uint32_t>(pixels, 0xFF102030u));
    cachedFrom.assign(pixels, 0xFF102030u);
    cachedTo.assign(pixels, 0);
  }
  void Run() {
    const std::vector<uint32_t> &from = buffers[next];
    std::vector<uint32_t> &to = buffers[(next + 1) % buffers.size()];
    next = (next + 2) % buffers.size();
    auto t0 = Clock::now();
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
    benchmark::ClobberMemory();
    auto t1 = Clock::now();
    std::memcpy(cachedTo.data(), cachedFrom.data(), cachedFrom.size() * sizeof(uint32_t));
    benchmark::ClobberMemory();
    cold += std::chrono::duration<double>(t1 - t0).count();
    cached += Seconds(t1);
  }
  void Report(benchmark::State &state, double seconds) const {
    state.counters["copy_ms"] = state.iterations() ? cold / state.iterations() * 1e3 : 0;
    state.counters["vs_copy"] = cold > 0 ? seconds / cold : 0;
    state.counters["vs_cached_copy"] = cached > 0 ? seconds / cached : 0;
  }
};

bool OpenWindowAt(int scale, benchmark::State &state, WindowFactory window = MakeSdlBackend) {
  if (!LargeScreen(state)) return false;
  MachineOptions opt;
  opt.port = "none";
  opt.scale = scale;
  return OpenBenchMachine(opt, state, window);
}

// Manual time: showing a frame of which every pixel changed.
void BM_PresentWholeFrame(benchmark::State &state) {
  const int scale = static_cast<int>(state.range(0));
  if (!OpenWindowAt(scale, state)) return;
  FrameCopy copy(scale);
  double present = 0;
  int colour = 0;
  for (auto _ : state) {
    SetFillStyle(SolidFill, 1 + colour++ % 15);
    Bar(0, 0, ScreenWidth - 1, ScreenHeight - 1);
    auto t0 = Clock::now();
    PresentNow();
    double s = Seconds(t0);
    present += s;
    copy.Run();
    state.SetIterationTime(s);
  }
  CloseMachine();
  copy.Report(state, present);
}

// The window's backend with a typist: whenever the program waits for a key, the next key of
// the script comes from the desktop, and the time from that event to the next shown frame is
// added up.
struct Typist {
  std::vector<SDL_Keycode> keys;
  size_t next = 0;
  bool waitingForFrame = false;
  Clock::time_point sent;
  double cpuAtSent = 0;
  double wall = 0, cpu = 0;
  int frames = 0;
};
Typist gTypist;

class TypingBackend : public Backend {
public:
  explicit TypingBackend(std::unique_ptr<Backend> window) : window_(std::move(window)) {}
  void Pump() override { window_->Pump(); }
  void FeedKeys(bool block) override {
    if (block) Type();
    window_->FeedKeys(block);
  }
  void WaitKey(int64_t us) override {
    Type();
    window_->WaitKey(us);
  }
  void Present() override {
    window_->Present();
    Typist &t = gTypist;
    if (!t.waitingForFrame) return;
    t.waitingForFrame = false;
    t.wall += Seconds(t.sent);
    t.cpu += ProcessCpuSeconds() - t.cpuAtSent;
    t.frames++;
  }
  void Tone(int hz) override { window_->Tone(hz); }
  void Idle(int ms) override { window_->Idle(ms); }

private:
  static void Type() {
    Typist &t = gTypist;
    if (t.next >= t.keys.size()) return;
    SDL_Event e{};
    e.key.keysym.sym = t.keys[t.next];
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    e.key.windowID = 1; // the machine's only window
    t.next++;
    t.waitingForFrame = true;
    t.sent = Clock::now();
    t.cpuAtSent = ProcessCpuSeconds();
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  std::unique_ptr<Backend> window_;
};

std::unique_ptr<Backend> TypingWindow(const MachineOptions &opt, std::string &why) {
  std::unique_ptr<Backend> window = MakeSdlBackend(opt, why);
  return window ? std::make_unique<TypingBackend>(std::move(window)) : nullptr;
}

constexpr int kZoomKeys = 40;

// PgDn and PgUp in turn in the curve view of the simulated board's lines, each redrawing it;
// Enter leaves. Manual time: from a key's event to the frame that shows its redraw.
void BM_KeyToFrame(benchmark::State &state) {
  const int scale = static_cast<int>(state.range(0));
  if (!OpenWindowAt(scale, state, TypingWindow)) return;
  FrameCopy copy(scale);
  double wall = 0, cpu = 0;
  int frames = 0;
  for (auto _ : state) {
    gTypist = Typist{};
    for (int k = 0; k < kZoomKeys; k++) gTypist.keys.push_back(k % 2 ? SDLK_PAGEUP : SDLK_PAGEDOWN);
    // The first key after a redraw only places the cursor; the second Enter leaves.
    gTypist.keys.insert(gTypist.keys.end(), {SDLK_RETURN, SDLK_RETURN});
    StartUpState();
    BoardLines();
    st.q = st.i__ / 2;
    st.velocity = 1;
    CurveState cs;
    ViewCurve(cs);
    // The frame that shows Enter's answer comes after the loop has ended.
    PresentNow();
    state.SetIterationTime(gTypist.wall / std::max(1, gTypist.frames));
    wall += gTypist.wall;
    cpu += gTypist.cpu;
    frames += gTypist.frames;
    copy.Run();
  }
  CloseMachine();
  state.counters["frames"] = frames;
  state.counters["ms_per_key"] = frames ? wall / frames * 1e3 : 0;
  state.counters["cpu_ms_per_key"] = frames ? cpu / frames * 1e3 : 0;
  copy.Report(state, wall / std::max(1, frames) * state.iterations());
}
} // namespace

BENCHMARK(BM_PresentWholeFrame)
    ->ArgName("scale")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyToFrame)
    ->ArgName("scale")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
