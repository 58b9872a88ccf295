/*
 * Simulates the converter board as one shared Board that register writes change. A data write only
 * parks a byte; changes of the control register latch it into the DAC or start a conversion, whose
 * result the status shows once the clock reaches convertedAt.
 */
#include "platform/sim_board.h"

#include "platform/runtime.h"
#include "platform/sound_time.h"

#include <cmath>

namespace {

struct Board {
  int conversionUs = 100;
  uint8_t data = 0;
  uint8_t control = 0;
  int dac = 0;
  int code = 0;
  int nibble = 0;
  int64_t convertedAt = 0; // clock time when the running conversion is done
};
Board board;

double Line(int dac, double centre) {
  double t = (dac - centre) / 40.0;
  return std::exp(-t * t);
}

} // namespace

int SimBoardCode(int dac) {
  // The peak is 200 + 3000 = 3200, which fits in 12 bits.
  return static_cast<int>(Round(200 + 3000 * (Line(dac, 195) + Line(dac, 3900))));
}

int SimBoardDac() {
  return board.dac;
}

void SimBoardReset(int conversionUs) {
  board = Board{};
  board.conversionUs = conversionUs;
}

void SimBoardWriteData(uint8_t value) {
  board.data = value;
}

// The latches react to the control register changing, as the board's strobes do.
void SimBoardWriteControl(uint8_t value) {
  uint8_t previous = board.control;
  board.control = value;
  if (value == 2 && previous != 2) board.dac = (board.dac & 0xF00) | board.data;
  // DAC 3900 is 0xF3C: 0x3C is latched by control 2, then 0x0F by control going from 1 to 0.
  if (value == 0 && previous == 1) board.dac = (board.dac & 0x0FF) | (board.data & 0x0F) << 8;
  if (value == 8 && previous == 3) {
    board.code = SimBoardCode(board.dac) & 0xFFF;
    // The high nibble is ready first; 0x0F and 0x0E select the middle and low ones.
    board.nibble = board.code >> 8;
    board.convertedAt = ClockMicros() + board.conversionUs;
  }
  if (value == 0x0F) board.nibble = board.code >> 4 & 0x0F;
  if (value == 0x0E) board.nibble = board.code & 0x0F;
}

uint8_t SimBoardStatus() {
  if (ClockMicros() < board.convertedAt) return 0x07;
  return static_cast<uint8_t>(0x87 | board.nibble << 3);
}
