// The machine's own state, shared by the platform's parts (not used above the platform).
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "platform/internal/backend.h"
#include "platform/machine/machine.h"

// The window shows at most 60 frames a second.
constexpr int64_t kFrameMicros = 16667;

// The key buffer: what the keyboard has typed and not yet been read.
struct KeyBuffer {
  std::deque<std::vector<uint8_t>> keys;               // each key's codes, oldest first
  std::vector<std::pair<int64_t, uint8_t>> scanEvents; // (clock, scan code), in time order
  uint8_t lastScan = 0;
};

struct MachineCore {
  MachineOptions opt;
  std::unique_ptr<Backend> backend;
  bool window = false; // the backend shows frames and answers a desktop
  bool open = false;
  int64_t lastPresent = -kFrameMicros; // RealMicros() of the last frame shown
  KeyBuffer keyboard;                  // emptied with the rest when the machine opens
};

// Asked for at every wait of a scan: inline, one instance for the whole program.
[[gnu::always_inline]] inline MachineCore &Core() {
  static MachineCore core;
  return core;
}
