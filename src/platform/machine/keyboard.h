// The keyboard as DOS programs see it: one code per ordinary key (CP866 for letters), 0
// followed by the scan code for an extended key, and the scan code of the last key event.
#pragma once
#include <cstdint>
#include <initializer_list>

char ReadKey();    // blocks; presents the screen first
bool KeyPressed(); // polls; never blocks
// The PC scan code of the last key event: make code while the key is down, break code
// (make | 0x80) once it is released.
uint8_t LastScanCode();
void FlushKeys(); // empties the key buffer
// Waits up to timeoutMs for a key (a caret blinks meanwhile); true when one is waiting. The
// wait blocks: the window sleeps, and a headless run types its next key at once.
bool KeyWait(int timeoutMs);

// For the backends: a key press puts its codes into the buffer (dropped when the buffer
// already holds 15 keys, as the BIOS does); every press and release is a scan event.
void PushKey(std::initializer_list<uint8_t> codes);
void PushScanEvent(uint8_t scancode, int64_t atMicros);
bool KeyBufferEmpty();

// Extended key codes (after the 0).
enum : uint8_t {
  kF1 = 59,
  kF10 = 68,
  kHome = 71,
  kUp = 72,
  kPgUp = 73,
  kLeft = 75,
  kRight = 77,
  kEnd = 79,
  kDown = 80,
  kPgDn = 81,
  kIns = 82,
  kDel = 83,
  kCtrlLeft = 115,
  kCtrlRight = 116,
  kAltEq = 131
};
