/*
 * Simulates the converter board as one Board record driven by register writes and the clock.
 * Changes of the control register latch the data byte into the DAC and start conversions; a start
 * computes the code at once but sets the time at which the status may show it. A caller loads both
 * DAC parts, writes control 3 then 8, polls the status until bit 7 is high, and selects the
 * remaining nibbles with 0x0F and 0x0E.
 */
#include "platform/machine/sim_board.h"

#include "platform/machine/port.h"
#include "platform/machine/runtime.h"
#include "platform/machine/sound_time.h"

#include <cmath>

namespace {

constexpr uint64_t RandomSeed = 0x1234'5678'9ABC'DEF0;

struct Board {
  int conversionUs = 100;
  uint8_t data = 0;
  uint8_t control = 0;
  int dac = 0;
  int code = 0;
  int nibble = 0;
  int64_t convertedAt = 0; // clock time when the running conversion is done
  long conversions = 0;
  SimFault fault = SimFault::None;
  long faultFrom = 1;
  bool failed = false;
  uint64_t random = RandomSeed;
};
Board board;
std::function<void(long)> conversionWatcher;

double Line(int dac, double centre) {
  // The line is 1 at its centre and falls to 1/e at 40 DAC steps from it.
  double t = (dac - centre) / 40.0;
  return std::exp(-t * t);
}

bool Failed(SimFault fault) {
  return board.failed && board.fault == fault;
}

// SplitMix64: its own generator, so that the program's random numbers stay its own.
uint8_t RandomByte() {
  uint64_t z = board.random += 0x9E37'79B9'7F4A'7C15;
  z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9;
  z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EB;
  return static_cast<uint8_t>((z ^ (z >> 31)) >> 56);
}

void StartConversion() {
  board.conversions++;
  // failed is latched: once set, it stays until SimBoardReset replaces the record.
  if (board.fault != SimFault::None && board.conversions >= board.faultFrom) board.failed = true;
  board.code = SimBoardCode(board.dac) & 0xFFF;
  // The high nibble is on the status lines without being selected: code 3200 is 0xC80, so 0xC
  // shows first, then 8 and 0.
  board.nibble = board.code >> 8;
  board.convertedAt = ClockMicros() + board.conversionUs;
  if (conversionWatcher) conversionWatcher(board.conversions);
}

} // namespace

bool SimFaultNamed(const std::string &word, SimFault &fault) {
  static const struct {
    const char *word;
    SimFault fault;
  } names[] = {{"", SimFault::None},
               {"stuck-busy", SimFault::StuckBusy},
               {"no-answer", SimFault::NoAnswer},
               {"random-bits", SimFault::RandomBits}};
  for (const auto &n : names)
    if (word == n.word) {
      fault = n.fault;
      return true;
    }
  return false;
}

int SimBoardCode(int dac) {
  return static_cast<int>(Round(200 + 3000 * (Line(dac, 195) + Line(dac, 3900))));
}

int SimBoardDac() {
  return board.dac;
}

long SimBoardConversions() {
  return board.conversions;
}

void SimBoardWatch(std::function<void(long conversion)> watcher) {
  conversionWatcher = std::move(watcher);
}

void SimBoardReset(int conversionUs, SimFault fault, long faultFrom) {
  // A new record also restores the random seed, which makes the random bytes repeat from run to
  // run.
  board = Board{};
  board.conversionUs = conversionUs;
  board.fault = fault;
  board.faultFrom = faultFrom;
  board.failed = fault != SimFault::None && faultFrom < 1;
}

void SimBoardWriteData(uint8_t value) {
  if (Failed(SimFault::NoAnswer)) return;
  board.data = value;
}

// The latches react to the control register changing, as the board's strobes do. A board
// that is gone still has its starts counted, so that the count says what the program sent.
void SimBoardWriteControl(uint8_t value) {
  uint8_t previous = board.control;
  if (Failed(SimFault::NoAnswer)) {
    if (value == 8 && previous == 3) board.conversions++;
    board.control = value;
    return;
  }
  board.control = value;
  // To load 3900 (0xF3C), write data 0x3C and control 2, then data 0x0F and control 1 followed by
  // 0. Each strobe replaces its own bits and keeps the others.
  if (value == 2 && previous != 2) board.dac = (board.dac & 0xF00) | board.data;
  if (value == 0 && previous == 1) board.dac = (board.dac & 0x0FF) | (board.data & 0x0F) << 8;
  if (value == 8 && previous == 3) StartConversion();
  if (value == 0x0F) board.nibble = board.code >> 4 & 0x0F;
  if (value == 0x0E) board.nibble = board.code & 0x0F;
}

uint8_t SimBoardStatus() {
  if (Failed(SimFault::NoAnswer)) return PortUnattached;
  if (Failed(SimFault::RandomBits)) return RandomByte();
  if (Failed(SimFault::StuckBusy) || ClockMicros() < board.convertedAt) return 0x07;
  // Nibble 0xA gives 0x87 | 0x50 = 0xD7.
  return static_cast<uint8_t>(0x87 | board.nibble << 3);
}
