#include "platform/sdl/sdl_x11.h"

#include <SDL_syswm.h>

#include "platform/machine/log.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xproto.h>

namespace {
XErrorHandler gXlibHandler = nullptr; // the handler before ours: Xlib's, which ends the process
Display *gWindowConnection = nullptr;
Window gWindow = 0;
bool gLogged = false;

// SDL wakes its own wait for events by sending an event to the window over a second
// connection to the server. The server may take that event only after the window has closed
// on the first connection: under load it does so for the key that ends the program. The
// event then wakes nobody, since the wait it was for is over, and its error, which SDL reads
// when it closes that connection, must not end the program.
int LetLateWakeupsGo(Display *display, XErrorEvent *e) {
  bool lateWakeup = gWindow != 0 && display != gWindowConnection && e->resourceid == gWindow &&
                    e->request_code == X_SendEvent && e->error_code == BadWindow;
  if (!lateWakeup) return gXlibHandler(display, e);
  if (!gLogged) LogEvent("x11 late wakeup ignored");
  gLogged = true;
  return 0;
}
} // namespace

void GuardLateWakeups() {
  // SDL loads Xlib by this name too; the handle stays open for the handler's sake.
  static void *xlib = SDL_LoadObject("libX11.so.6");
  if (!xlib || gXlibHandler) return;
  auto setHandler = reinterpret_cast<XErrorHandler (*)(XErrorHandler)>(
      SDL_LoadFunction(xlib, "XSetErrorHandler"));
  if (setHandler) gXlibHandler = setHandler(LetLateWakeupsGo);
}

void WatchWakeupsOf(SDL_Window *window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  gWindowConnection = info.info.x11.display;
  gWindow = info.info.x11.window;
}

bool HasWindowManager(SDL_Window *window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  static void *xlib = SDL_LoadObject("libX11.so.6");
  if (!xlib || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  auto internAtom = reinterpret_cast<Atom (*)(Display *, const char *, Bool)>(
      SDL_LoadFunction(xlib, "XInternAtom"));
  auto getProperty =
      reinterpret_cast<int (*)(Display *, Window, Atom, long, long, Bool, Atom, Atom *, int *,
                               unsigned long *, unsigned long *, unsigned char **)>(
          SDL_LoadFunction(xlib, "XGetWindowProperty"));
  auto xfree = reinterpret_cast<int (*)(void *)>(SDL_LoadFunction(xlib, "XFree"));
  if (!internAtom || !getProperty || !xfree) return true;
  // A window manager that follows the desktop conventions names its own window on the root.
  Display *display = info.info.x11.display;
  Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char *data = nullptr;
  int status = getProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &items, &after, &data);
  if (data) xfree(data);
  return status != Success || items > 0;
}
#else
void GuardLateWakeups() {}
void WatchWakeupsOf(SDL_Window *) {}
bool HasWindowManager(SDL_Window *) {
  return true;
}
#endif
