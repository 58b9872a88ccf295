// The window closing while the X server still holds SDL's wakeup of it. SDL wakes its own wait
// by sending an event to the window over a second connection to the server; the server may
// take that event only after the window has gone, as it does under load when the key that
// ends the program is the last one. Here the window's own connection grabs the server, which
// then holds every other connection's requests back until the window has closed.
#include <string>

#include <gtest/gtest.h>

#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/sdl/sdl_backend.h"
#include "support/support.h"
#include "support/xvfb.h"

// Last: Xlib's macros (None, Bool, True) would clash with the test library's names.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/keysym.h>

namespace {

// Xlib and its test extension as loaded at run time, as SDL itself loads them.
struct X11 {
  int (*grabServer)(Display *) = nullptr;
  int (*flush)(Display *) = nullptr;
  int (*sync)(Display *, Bool) = nullptr;
  KeyCode (*keysymToKeycode)(Display *, KeySym) = nullptr;
  int (*fakeKeyEvent)(Display *, unsigned, Bool, unsigned long) = nullptr;
};

template <typename F> void Load(void *library, const char *name, F &f) {
  f = library ? reinterpret_cast<F>(SDL_LoadFunction(library, name)) : nullptr;
}

X11 LoadX11() {
  X11 x;
  void *xlib = SDL_LoadObject("libX11.so.6");
  void *xtest = SDL_LoadObject("libXtst.so.6");
  Load(xlib, "XGrabServer", x.grabServer);
  Load(xlib, "XFlush", x.flush);
  Load(xlib, "XSync", x.sync);
  Load(xlib, "XKeysymToKeycode", x.keysymToKeycode);
  Load(xtest, "XTestFakeKeyEvent", x.fakeKeyEvent);
  return x;
}

// In a process of its own (Xlib ends the process on an X error): opens the window, grabs the
// server for the window's connection, has the server press Enter 300 ms later, while the
// program waits for a key, and closes the machine. Exit code 0 when all of it went through.
void QuitWhileTheWakeupWaits(const std::string &dir) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  MachineOptions opt;
  opt.settingsDir = dir + "/settings";
  opt.port = "none";
  opt.log = dir + "/events.log";
  opt.printer = dir + "/LPT1.PRN";
  opt.scale = 1;
  std::string error;
  if (!OpenMachine(opt, error, MakeSdlBackend)) {
    std::fprintf(stderr, "cannot open the window: %s\n", error.c_str());
    std::_Exit(5);
  }
  X11 x = LoadX11();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  SDL_Window *window = SDL_GetWindowFromID(1); // the machine's only window
  bool loaded = x.grabServer && x.flush && x.sync && x.keysymToKeycode && x.fakeKeyEvent;
  if (!loaded || !window || !SDL_GetWindowWMInfo(window, &info) ||
      info.subsystem != SDL_SYSWM_X11) {
    std::fprintf(stderr, "no X11 window or no Xlib with its test extension\n");
    std::_Exit(6);
  }
  Display *display = info.info.x11.display;
  // The window's first events (its focus, its exposure, the keyboard that the server's test
  // extension brings in with a Shift) answered and the screen shown, so that the program then
  // waits for the key without asking the server anything.
  KeyCode shift = x.keysymToKeycode(display, XK_Shift_L);
  x.fakeKeyEvent(display, shift, True, 0);
  x.fakeKeyEvent(display, shift, False, 0);
  x.sync(display, False);
  KeyPressed();
  PresentNow();
  x.grabServer(display);
  x.fakeKeyEvent(display, x.keysymToKeycode(display, XK_Return), True, 300);
  x.flush(display);
  ReadKey();
  CloseMachine();
  // _Exit: the test process's scratch directory is the parent's to remove.
  std::_Exit(0);
}

int Count(const std::string &text, const std::string &part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

TEST(LateWakeup, TheWindowClosesWhileTheServerStillHoldsItsWakeup) {
  Xvfb xvfb;
  std::string why;
  ASSERT_TRUE(StartXvfb(xvfb, why)) << why;
  std::string dir = FreshDir("late-wakeup");
  EXPECT_EXIT(QuitWhileTheWakeupWaits(dir), ::testing::ExitedWithCode(0), "");
  StopXvfb(xvfb);
  // The wakeup did reach the server after the window had closed, once, and was let go.
  EXPECT_EQ(Count(ReadFileText(dir + "/events.log"), " x11 late wakeup ignored\n"), 1);
}

} // namespace
