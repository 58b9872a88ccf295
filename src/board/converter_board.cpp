#include "board/converter_board.h"

#include "platform/machine/port.h"
#include "platform/machine/sound_time.h"

namespace {
// Status bits 0-2 read as ones, so s - 135 is the nibble on bits 3-6 times 8.
int StatusNibble(uint8_t s) {
  return s - 135;
}

// Every answer of the board has bit 7 and bits 0-2 high; any other byte carries no nibble,
// and taken for one it would make a reading beyond the 12 bits.
bool BoardAnswer(uint8_t s) {
  return (s & 0x87) == 0x87;
}
} // namespace

void LoadDAC(uint8_t low, uint8_t high) {
  PortOut(PortData, low);
  BusyDelay(1);
  PortOut(PortControl, 2);
  BusyDelay(1);
  PortOut(PortControl, 1);
  BusyDelay(1);
  PortOut(PortData, high);
  BusyDelay(1);
  PortOut(PortControl, 0);
}

void WriteDAC(int code) {
  LoadDAC(code & 0xFF, code >> 8 & 0xFF);
}

void InitADC(bool inverted) {
  uint8_t start = inverted ? 0xFF : 0;
  LoadDAC(start, start);
}

Conversion Convert(bool (*stop)()) {
  PortOut(PortControl, 3);
  BusyDelay(1);
  PortOut(PortControl, 8);
  int64_t started = ClockMicros();
  for (;;) {
    if (stop && stop()) return {ConversionEnd::Stopped, 0, ClockMicros() - started};
    if (PortIn(PortStatus) >= 0x87) break;
    if (ClockMicros() - started >= ConversionTimeoutUs)
      return {ConversionEnd::Failed, 0, ClockMicros() - started};
  }
  int64_t waited = ClockMicros() - started;
  uint8_t high = PortIn(PortStatus);
  BusyDelay(1);
  PortOut(PortControl, 0x0F);
  BusyDelay(1);
  uint8_t middle = PortIn(PortStatus);
  BusyDelay(1);
  PortOut(PortControl, 0x0E);
  BusyDelay(1);
  uint8_t low = PortIn(PortStatus);
  if (!BoardAnswer(high) || !BoardAnswer(middle) || !BoardAnswer(low))
    return {ConversionEnd::Failed, 0, waited};
  int hi = StatusNibble(high) * 32;
  int mid = StatusNibble(middle) * 2;
  int lo = static_cast<uint16_t>(StatusNibble(low)) >> 3;
  return {ConversionEnd::Done, hi + mid + lo, waited};
}
