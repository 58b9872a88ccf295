#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "platform/graph/graph.h"
#include "platform/graph/present.h"
#include "platform/internal/backend.h"
#include "platform/machine/clock.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/log.h"
#include "platform/machine/screenshot.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_x11.h"

namespace {
constexpr int kSliceMs = 16; // longest wait before the desktop is answered again
// Polling the desktop costs system calls; a program polling keys in a tight loop does it
// at most this often.
constexpr int64_t kPumpEveryUs = 1000;

struct Window {
  SDL_Window *window = nullptr;
  SDL_Surface *frame = nullptr; // the screen in the window's own pixels, 640 x 480
};

// The largest integer scale at which the screen fits the usable desktop, at least 1.
int FittingScale() {
  SDL_Rect area;
  if (SDL_GetDisplayUsableBounds(0, &area) != 0) return 1;
  return std::max(1, std::min(area.w / ScreenWidth, area.h / ScreenHeight));
}

bool OpenWindow(int scale, Window &w, std::string &error) {
  if (scale <= 0) scale = FittingScale();
  // The desktop's own image transfer (shared memory under X11), not a GL renderer behind
  // the window surface: without a graphics card that renderer costs milliseconds a frame.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  w.window = SDL_CreateWindow("IonVista", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              ScreenWidth * scale, ScreenHeight * scale, SDL_WINDOW_RESIZABLE);
  if (!w.window) {
    error = std::string("SDL cannot create the window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(w.window, ScreenWidth, ScreenHeight);
  // The window surface, not a renderer: copying pixels to the desktop costs a fraction of a
  // millisecond even without a graphics card, so that a scan never waits for the screen.
  if (!SDL_GetWindowSurface(w.window)) {
    error = std::string("SDL has no surface for the window: ") + SDL_GetError();
    return false;
  }
  w.frame =
      SDL_CreateRGBSurfaceWithFormat(0, ScreenWidth, ScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!w.frame) {
    error = std::string("SDL cannot make the frame: ") + SDL_GetError();
    return false;
  }
  return true;
}

void CloseWindow(Window &w) {
  if (w.frame) SDL_FreeSurface(w.frame);
  if (w.window) SDL_DestroyWindow(w.window);
  w = Window{};
}

// Whole multiples of 640 x 480 only, centred, the rest black. Only the given rectangles
// of the frame go to the desktop.
void ShowFrame(const Window &w, const DirtyRect *rects, int n) {
  SDL_Surface *out = SDL_GetWindowSurface(w.window);
  if (!out || n == 0) return;
  int scale = std::max(1, std::min(out->w / ScreenWidth, out->h / ScreenHeight));
  int ox = (out->w - ScreenWidth * scale) / 2, oy = (out->h - ScreenHeight * scale) / 2;
  bool direct = scale == 1 && (out->format->format == SDL_PIXELFORMAT_RGB888 ||
                               out->format->format == SDL_PIXELFORMAT_ARGB8888);
  SDL_Rect shown[16];
  for (int k = 0; k < n; k++) {
    const DirtyRect &r = rects[k];
    SDL_Rect from{r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1};
    shown[k] = {ox + from.x * scale, oy + from.y * scale, from.w * scale, from.h * scale};
    if (!direct) {
      SDL_BlitScaled(w.frame, &from, out, &shown[k]);
      continue;
    }
    if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return;
    const uint8_t *src = static_cast<const uint8_t *>(w.frame->pixels);
    uint8_t *dst = static_cast<uint8_t *>(out->pixels);
    for (int y = r.y1; y <= r.y2; y++)
      std::memcpy(dst + (oy + y) * out->pitch + (ox + r.x1) * 4,
                  src + y * w.frame->pitch + r.x1 * 4, size_t(from.w) * 4);
    if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
  }
  SDL_UpdateWindowSurfaceRects(w.window, shown, n);
}

void ShowWholeFrame(const Window &w) {
  const DirtyRect all{0, 0, ScreenWidth - 1, ScreenHeight - 1};
  ShowFrame(w, &all, 1);
}

void ClearWindow(const Window &w) {
  SDL_Surface *out = SDL_GetWindowSurface(w.window);
  if (out) SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0, 0, 0));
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
    if (SDL_MUSTLOCK(w_.frame) && SDL_LockSurface(w_.frame) != 0) return;
    const uint8_t *src = FrameBuffer();
    uint8_t *dst = static_cast<uint8_t *>(w_.frame->pixels);
    for (int k = 0; k < n; k++) {
      const DirtyRect &r = rects[k];
      for (int y = r.y1; y <= r.y2; y++)
        IndexedToArgb(src + y * ScreenWidth + r.x1,
                      reinterpret_cast<uint32_t *>(dst + y * w_.frame->pitch) + r.x1,
                      size_t(r.x2 - r.x1 + 1));
    }
    if (SDL_MUSTLOCK(w_.frame)) SDL_UnlockSurface(w_.frame);
    ShowFrame(w_, rects, n);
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
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) ClearWindow(w_);
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        ShowWholeFrame(w_);
      break;
    case SDL_KEYDOWN:
      if (!IsScreenshotKey(e.key.keysym))
        KeyDown(e.key.keysym);
      else if (!e.key.repeat)
        SaveScreenshot();
      break;
    case SDL_KEYUP:
      if (IsScreenshotKey(e.key.keysym)) break;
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
