#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/present.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sound_time.h"

namespace {
constexpr int kSliceMs = 16; // longest wait before the desktop is answered again
// Polling the desktop costs system calls; a program polling keys in a tight loop does it
// at most this often.
constexpr std::chrono::microseconds kPumpEvery{1000};

struct Window {
  SDL_Window *window = nullptr;
  SDL_Renderer *renderer = nullptr;
  SDL_Texture *texture = nullptr;
};

// The largest integer scale at which the screen fits the usable desktop, at least 1.
int FittingScale() {
  SDL_Rect area;
  if (SDL_GetDisplayUsableBounds(0, &area) != 0) return 1;
  return std::max(1, std::min(area.w / ScreenWidth, area.h / ScreenHeight));
}

bool OpenWindow(int scale, Window &w, std::string &error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  if (scale <= 0) scale = FittingScale();
  w.window = SDL_CreateWindow("IonVista", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              ScreenWidth * scale, ScreenHeight * scale, SDL_WINDOW_RESIZABLE);
  if (!w.window) {
    error = std::string("SDL cannot create the window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(w.window, ScreenWidth, ScreenHeight);
  w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED);
  if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
  if (w.renderer)
    w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  ScreenWidth, ScreenHeight);
  if (!w.texture) {
    error = std::string("SDL has no renderer for the window: ") + SDL_GetError();
    return false;
  }
  // Whole multiples of 640 x 480 only, centred, the rest black.
  SDL_RenderSetLogicalSize(w.renderer, ScreenWidth, ScreenHeight);
  SDL_RenderSetIntegerScale(w.renderer, SDL_TRUE);
  return true;
}

void CloseWindow(Window &w) {
  if (w.texture) SDL_DestroyTexture(w.texture);
  if (w.renderer) SDL_DestroyRenderer(w.renderer);
  if (w.window) SDL_DestroyWindow(w.window);
  w = Window{};
}

class SdlBackend : public Backend {
public:
  explicit SdlBackend(Window w) : w_(w) {
    SDL_StartTextInput();
    OpenSpeaker();
    Present();
  }
  ~SdlBackend() override {
    CloseSpeaker();
    CloseWindow(w_);
    SDL_Quit();
  }

  void Pump() override {
    auto now = std::chrono::steady_clock::now();
    if (now - lastPump_ < kPumpEvery) return;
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
    auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(us);
    SDL_Event e;
    while (KeyBufferEmpty()) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                      until - std::chrono::steady_clock::now())
                      .count();
      if (left <= 0) break;
      if (SDL_WaitEventTimeout(&e, static_cast<int>(std::min<int64_t>(kSliceMs, left)))) Handle(e);
    }
  }

  void Present() override {
    void *pixels;
    int pitch;
    if (SDL_LockTexture(w_.texture, nullptr, &pixels, &pitch) != 0) return;
    const uint8_t *src = FrameBuffer();
    for (int y = 0; y < ScreenHeight; y++)
      IndexedToArgb(src + y * ScreenWidth,
                    reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(pixels) + y * pitch),
                    ScreenWidth);
    SDL_UnlockTexture(w_.texture);
    Show();
  }

  void Tone(int hz) override { SpeakerTone(hz); }

  void Sleep(int64_t us) override {
    int64_t until = ClockMicros() + us;
    SDL_Event e;
    // Wait in whole milliseconds while more than two are left, then spin to the end.
    for (int64_t left = us; left > 2000; left = until - ClockMicros()) {
      int ms = static_cast<int>(std::min<int64_t>(kSliceMs, left / 1000 - 1));
      if (SDL_WaitEventTimeout(&e, ms)) Handle(e);
    }
    while (ClockMicros() < until) {
    }
  }

private:
  void Show() {
    SDL_SetRenderDrawColor(w_.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w_.renderer);
    SDL_RenderCopy(w_.renderer, w_.texture, nullptr, nullptr);
    SDL_RenderPresent(w_.renderer);
  }

  void Handle(const SDL_Event &e) {
    switch (e.type) {
    case SDL_QUIT: Halt(0);
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        Show();
      break;
    case SDL_KEYDOWN: KeyDown(e.key.keysym); break;
    case SDL_KEYUP:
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
  std::chrono::steady_clock::time_point lastPump_{};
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
  return std::make_unique<SdlBackend>(w);
}
