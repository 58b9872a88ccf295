#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "platform/graph/graph.h"
#include "platform/internal/backend.h"
#include "platform/machine/clock.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/log.h"
#include "platform/machine/screenshot.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_present.h"
#include "platform/sdl/sdl_x11.h"

namespace {
constexpr int kSliceMs = 16; // longest wait before the desktop is answered again
// Polling the desktop costs system calls; a program polling keys in a tight loop does it
// at most this often.
constexpr int64_t kPumpEveryUs = 1000;

struct Window {
  SDL_Window *window = nullptr;
  Presenter presenter;
  bool covering = false; // full screen without a window manager: the window covers the display
  SDL_Rect windowed{};   // where it was before
};

// The largest integer scale at which the screen fits the usable desktop, at least 1.
int FittingScale() {
  SDL_Rect area;
  if (SDL_GetDisplayUsableBounds(0, &area) != 0) return 1;
  return std::max(1, std::min(area.w / ScreenWidth, area.h / ScreenHeight));
}

bool OpenWindow(int scale, Window &w, std::string &error) {
  if (scale <= 0) scale = FittingScale();
  // Should SDL fall back to its software renderer, it draws into the desktop's own image
  // transfer (shared memory under X11), not into a GL texture behind the window surface.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  w.window = SDL_CreateWindow("IonVista", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              ScreenWidth * scale, ScreenHeight * scale, SDL_WINDOW_RESIZABLE);
  if (!w.window) {
    error = std::string("SDL cannot create the window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(w.window, ScreenWidth, ScreenHeight);
  return OpenPresenter(w.window, w.presenter, error);
}

void CloseWindow(Window &w) {
  ClosePresenter(w.presenter);
  if (w.window) SDL_DestroyWindow(w.window);
  w = Window{};
}

// Without a window manager nobody answers SDL's request for full screen: the window then
// covers its display itself, and goes back to where it was.
void ToggleCovering(Window &w) {
  SDL_Rect &r = w.windowed;
  if (w.covering) {
    SDL_SetWindowPosition(w.window, r.x, r.y);
    SDL_SetWindowSize(w.window, r.w, r.h);
    w.covering = false;
    return;
  }
  SDL_Rect display;
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w.window)), &display) != 0) return;
  SDL_GetWindowPosition(w.window, &r.x, &r.y);
  SDL_GetWindowSize(w.window, &r.w, &r.h);
  SDL_SetWindowPosition(w.window, display.x, display.y);
  SDL_SetWindowSize(w.window, display.w, display.h);
  w.covering = true;
}

void ToggleFullScreen(Window &w) {
  if (!HasWindowManager(w.window)) {
    ToggleCovering(w);
    return;
  }
  bool full = SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN;
  SDL_SetWindowFullscreen(w.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

class SdlBackend : public Backend {
public:
  explicit SdlBackend(Window w) : w_(w) {
    SDL_StartTextInput();
    if (!OpenSpeaker()) LogEvent("audio none");
    Present();
  }
  ~SdlBackend() override {
    CloseSpeaker();
    CloseWindow(w_);
    SDL_Quit();
  }

  void Pump() override {
    int64_t now = RealMicros();
    if (now - lastPump_ < kPumpEveryUs) return;
    lastPump_ = now;
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
  }

  void FeedKeys(bool block) override {
    Pump();
    SDL_Event e;
    while (block && KeyBufferEmpty())
      if (SDL_WaitEventTimeout(&e, kSliceMs)) Handle(e);
  }

  void WaitKey(int64_t us) override {
    Pump();
    int64_t until = RealMicros() + us;
    SDL_Event e;
    while (KeyBufferEmpty()) {
      int64_t left = (until - RealMicros()) / 1000;
      if (left <= 0) break;
      if (SDL_WaitEventTimeout(&e, static_cast<int>(std::min<int64_t>(kSliceMs, left)))) Handle(e);
    }
  }

  void Present() override {
    DirtyRect rects[16];
    int n = TakeDirtyRects(rects);
    UploadRects(w_.presenter, rects, n);
    ShowPicture(w_.presenter);
  }

  void Tone(int hz) override { SpeakerTone(hz); }

  void Idle(int ms) override {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, std::min(kSliceMs, ms))) Handle(e);
  }

private:
  void Handle(const SDL_Event &e) {
    switch (e.type) {
    case SDL_QUIT: Halt(0);
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        ShowPicture(w_.presenter);
      break;
    case SDL_KEYDOWN:
      if (IsScreenshotKey(e.key.keysym)) {
        if (!e.key.repeat) SaveScreenshot();
      } else if (IsFullScreenKey(e.key.keysym)) {
        if (!e.key.repeat) ToggleFullScreen(w_);
      } else {
        KeyDown(e.key.keysym);
      }
      break;
    case SDL_KEYUP:
      if (IsScreenshotKey(e.key.keysym) || IsFullScreenKey(e.key.keysym)) break;
      if (uint8_t scan = PcScanCode(e.key.keysym.scancode, true))
        PushScanEvent(scan, ClockMicros());
      break;
    case SDL_TEXTINPUT: Text(e.text.text); break;
    default: break;
    }
  }

  void KeyDown(const SDL_Keysym &key) {
    if (uint8_t scan = PcScanCode(key.scancode, false)) PushScanEvent(scan, ClockMicros());
    std::vector<uint8_t> codes = DosCodes(key);
    // Alt+= may also type "=", which DOS does not.
    swallowEquals_ = codes.size() == 2 && codes[1] == kAltEq;
    switch (codes.size()) {
    case 0: break;
    case 1: PushKey({codes[0]}); break;
    default: PushKey({codes[0], codes[1]}); break;
    }
  }

  void Text(const char *utf8) {
    bool swallow = swallowEquals_ && std::strcmp(utf8, "=") == 0;
    swallowEquals_ = false;
    if (swallow) return;
    for (uint8_t code : TextToCp866(utf8)) PushKey({code});
  }

  Window w_;
  int64_t lastPump_ = -kPumpEveryUs;
  bool swallowEquals_ = false;
};

bool EnvSet(const char *name) {
  const char *v = std::getenv(name);
  return v && *v;
}

// The display the environment names, for messages.
std::string DisplayName() {
  std::string name;
  for (const char *var : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (EnvSet(var)) name += (name.empty() ? "" : ", ") + std::string(var) + "=" + std::getenv(var);
  return name;
}

// SDL falls back to an invisible screen when the display does not answer; that is no
// window unless SDL_VIDEODRIVER asked for it.
bool InvisibleDriver() {
  const char *driver = SDL_GetCurrentVideoDriver();
  return !EnvSet("SDL_VIDEODRIVER") && driver &&
         (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}
} // namespace

std::unique_ptr<Backend> MakeSdlBackend(const MachineOptions &opt, std::string &error) {
  if (!EnvSet("SDL_VIDEODRIVER") && DisplayName().empty()) {
    error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return nullptr;
  }
  // Ctrl+C and kill end the program as they do without a window, not as a closed window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  GuardLateWakeups();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL video does not start: ") + SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  if (InvisibleDriver()) {
    error = "the display " + DisplayName() + " does not answer";
    SDL_Quit();
    return nullptr;
  }
  Window w;
  if (!OpenWindow(opt.scale, w, error)) {
    CloseWindow(w);
    SDL_Quit();
    return nullptr;
  }
  WatchWakeupsOf(w.window);
  return std::make_unique<SdlBackend>(w);
}
