// The converter board's protocol as the tests drive it through the port: loading the DAC and
// starting a conversion.
#pragma once
#include "platform/machine/port.h"

// The low byte at control 2, the high nibble when control goes to 0 after 1.
inline void WriteDac(int code) {
  PortOut(PortData, code & 0xFF);
  PortOut(PortControl, 2);
  PortOut(PortControl, 1);
  PortOut(PortData, code >> 8 & 0xFF);
  PortOut(PortControl, 0);
}

// Control 8 after 3.
inline void StartConversion() {
  PortOut(PortControl, 3);
  PortOut(PortControl, 8);
}
