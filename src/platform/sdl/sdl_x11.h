// What the window needs of X11 beneath SDL: SDL's late wakeups of a closed window must not end
// the program, and a bare X server (no window manager) must be told apart.
#pragma once
#include <SDL.h>

// Before SDL's video starts, so that SDL keeps this handler of X errors as the one it hands
// errors on to and puts it back when it quits. Does nothing where Xlib is missing.
void GuardLateWakeups();
// The window, once open, whose late wakeups are let go.
void WatchWakeupsOf(SDL_Window *window);
// Whether a window manager looks after the window: false only on an X server that has none,
// where nobody answers SDL's request for full screen.
bool HasWindowManager(SDL_Window *window);
