// The interface between the platform layer and its backends (the window, the headless
// runner). Only the platform and its backends include it.
#pragma once
#include <cstdint>

// What a backend provides to the rest of the platform layer.
class Backend {
public:
  virtual ~Backend() = default;
  // Handles pending desktop events; key events go to the keyboard buffer. Closing the
  // window ends the program with exit code 0.
  virtual void Pump() = 0;
  // Supplies keys: without block a poll, which never waits; with block set, returns only
  // when a key is in the buffer.
  virtual void FeedKeys(bool block) = 0;
  // Waits up to us for a key to arrive in the buffer.
  virtual void WaitKey(int64_t us) = 0;
  // Shows the framebuffer.
  virtual void Present() = 0;
  // Starts a tone of hz (0 = silence).
  virtual void Tone(int hz) = 0;
  // Waits at most ms for the desktop and answers it: how the clock sleeps under the real
  // clock. The machine's time is the clock's alone; a backend only asks it.
  virtual void Idle(int ms) = 0;
};
