// The machine's own state, shared by the platform's parts (not used above the platform).
#pragma once
#include <chrono>
#include <ctime>
#include <memory>

#include "platform/backend.h"
#include "platform/machine.h"

struct MachineCore {
  MachineOptions opt;
  std::unique_ptr<Backend> backend;
  bool window = false; // the backend shows frames and answers a desktop
  bool open = false;
  bool virtualClock = true;
  int64_t virtualNow = 0; // microseconds
  std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();
  std::time_t startWall = 0; // the calendar time at clock 0 (virtual clock)
  std::chrono::steady_clock::time_point lastPresent{};
};

MachineCore &Core();
// Ends the program with exit code 4 once the clock has passed --max-seconds.
void CheckTimeGuard();
void ResetKeyboard();
