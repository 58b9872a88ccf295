/*
 * Sends one reset and one conversion through a real port and turns the outcome into an exit code.
 * CheckPort runs straight down, asking PortFailed after each group of port accesses before their
 * results are reported. Every path closes the port before returning, the failing ones through
 * Unusable.
 */
#include "board/port_check.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>

#include "board/converter_board.h"
#include "platform/machine/clock.h"
#include "platform/machine/port.h"

namespace {

// The status byte and what its bits say.
void PrintStatus(const char *when, uint8_t s) {
  // Shifts bind tighter than &, so 0x9f prints 1, 3 and 7.
  std::printf("Status %s: 0x%02x (bit 7, conversion done: %d; bits 3-6, a nibble: %d; "
              "bits 0-2: %d)\n",
              when, s, s >> 7, s >> 3 & 0x0F, s & 0x07);
}

PortCheckResult Unusable(const std::string &why) {
  std::printf("The port cannot be used: %s.\n", why.c_str());
  ClosePort();
  return PortUnusable;
}

} // namespace

PortCheckResult CheckPort(const std::string &device) {
  StartClock(false, std::time(nullptr), 0);
  std::printf("Device: %s\n", device.c_str());
  std::string error, why;
  OpenPort("ppdev:" + device, 0, error);
  if (!PortAvailable(why)) {
    std::printf("Opened and claimed: no.\n");
    return Unusable(why);
  }
  std::printf("Opened and claimed: yes.\n");
  uint8_t before = PortIn(PortStatus);
  if (PortFailed(why)) return Unusable(why);
  PrintStatus("before the reset", before);
  // The reset the program sends before a measurement: the DAC to the first code.
  InitADC(false);
  if (PortFailed(why)) return Unusable(why);
  std::printf("Reset sent: the DAC set to code 0.\n");
  Conversion c = Convert(nullptr);
  // After a complete read Convert leaves 0x0E on the control port, so this nibble is the reading's
  // lowest four bits.
  uint8_t after = PortIn(PortStatus);
  if (PortFailed(why)) return Unusable(why);
  PrintStatus("after the conversion", after);
  if (c.end == ConversionEnd::Done) {
    std::printf("Conversion: finished after %" PRId64 " us, code %d.\n", c.waitedUs, c.code);
    std::printf("A board answered.\n");
    ClosePort();
    return BoardAnswered;
  }
  // Without a stop function only Failed remains here, and the wait separates its causes: a timeout
  // reports at least 1000000 us, malformed status bytes the time until the done bit.
  if (c.waitedUs >= ConversionTimeoutUs)
    std::printf("Conversion: not finished after %" PRId64 " us (bit 7 never rose).\n", c.waitedUs);
  else
    std::printf("Conversion: finished after %" PRId64 " us, but the status bytes carry no "
                "reading.\n",
                c.waitedUs);
  std::printf("The port works, but no board answers: is it connected and switched on?\n");
  ClosePort();
  return NoBoardAnswers;
}
