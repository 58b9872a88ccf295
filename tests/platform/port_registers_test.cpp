// The board's registers under their names are the port addresses the log shows.
#include "platform/machine/port.h"

#include <gtest/gtest.h>

#include "support/support.h"

namespace {

TEST(PortRegisters, NamesReachTheBoardsAddresses) {
  MachineOptions opt;
  opt.port = "none";
  StartMachine("", opt);
  PortOut(PortData, 0x01);
  PortOut(PortControl, 0x02);
  PortIn(PortStatus);
  StopMachine(); // a read is logged once the next event or the end shows its run is over
  const std::string log = LogText();
  for (const char *line : {" out 0x378 0x01\n", " out 0x37a 0x02\n", " in 0x379 0x7f\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

} // namespace
