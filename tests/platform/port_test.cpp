/*
 * Drives the parallel port as the acquisition does and checks the simulated board, the port
 * without a board and a missing device. Values go out through the data and control registers, and
 * results come back through the status register, a nibble at a time. Port accesses also advance
 * the machine's clock, so conversion times and log stamps can be predicted exactly. A reading
 * needs a fixed order: set the DAC, start a conversion, wait for it to finish, then fetch the
 * nibbles.
 */
#include "platform/machine/clock.h"
#include "platform/machine/machine.h"
#include "platform/machine/port.h"
#include "platform/machine/sim_board.h"
#include "support/board_strobes.h"
#include "support/support.h"

#include <gtest/gtest.h>
#include <sstream>
#include <utility>
#include <vector>

namespace {

constexpr uint16_t kData = 0x378, kStatus = 0x379, kControl = 0x37A;

// Starts a conversion and counts the status reads until bit 7 rises.
int PollsUntilDone() {
  StartConversion();
  // The read that finds the conversion done is not counted. The limit of 10,000 ends the loop when
  // no board answers.
  int polls = 0;
  while (PortIn(kStatus) < 0x87 && polls < 10'000) ++polls;
  return polls;
}

// The reading assembled from the three nibbles, as the acquisition does it.
int ReadNibbles() {
  // With bit 7 up, status is 135 plus the nibble times 8, so the factors 32 and 2 and the shift by
  // 3 put the nibbles at 256, 16 and 1. Code 2536 is 9, 14, 8: 72 * 32 + 112 * 2 + (64 >> 3) =
  // 2304 + 224 + 8. Before bit 7 rises the subtraction goes negative, so poll first.
  int hi = (PortIn(kStatus) - 135) * 32;
  // The high nibble shows without a select; 0x0F brings up the middle one and 0x0E the low one.
  PortOut(kControl, 0x0F);
  int mid = (PortIn(kStatus) - 135) * 2;
  PortOut(kControl, 0x0E);
  int lo = static_cast<uint16_t>(PortIn(kStatus) - 135) >> 3;
  return hi + mid + lo;
}

class PortTest : public testing::Test {
protected:
  void Start(const std::string &port, int conversionUs = 100) {
    MachineOptions opt;
    opt.port = port;
    opt.simConversionUs = conversionUs;
    StartMachine("", opt);
  }
  void TearDown() override { StopMachine(); }
};

// Going to control 2 latches the data as the low byte, and going from 1 to 0 latches its low four
// bits as the top nibble. In the whole code, 0xCD and then 0x1A give 0xACD, the 1 being dropped.
// Writing 2 again while it is already set latches nothing.
TEST_F(PortTest, DacLatchesOnTheControlStrobes) {
  Start("sim");
  struct Case {
    const char *what;
    std::vector<std::pair<uint16_t, uint8_t>> writes;
    int dac;
  } cases[] = {
      {"low byte at control 2", {{kData, 0xAB}, {kControl, 2}}, 0x0AB},
      {"whole code",
       {{kData, 0xCD}, {kControl, 2}, {kControl, 1}, {kData, 0x1A}, {kControl, 0}},
       0xACD},
      {"data alone", {{kData, 0x55}}, 0},
      {"control 0 not after 1", {{kData, 0x05}, {kControl, 3}, {kControl, 0}}, 0},
      {"control 1 alone", {{kData, 0x05}, {kControl, 1}}, 0},
      {"high nibble only", {{kData, 0x07}, {kControl, 1}, {kControl, 0}}, 0x700},
      {"control 2 held", {{kData, 0xAB}, {kControl, 2}, {kData, 0xCD}, {kControl, 2}}, 0x0AB},
  };
  for (const Case &c : cases) {
    std::string error;
    // Reopening gives each case a fresh board with its DAC at 0, which the cases expecting 0 rely
    // on.
    ASSERT_TRUE(OpenPort("sim", 100, error));
    for (auto [port, value] : c.writes) PortOut(port, value);
    EXPECT_EQ(SimBoardDac(), c.dac) << c.what;
  }
}

TEST_F(PortTest, ConversionTakesItsTimeOnTheClock) {
  const int conversionUs = 500;
  Start("sim", conversionUs);
  // Each status read is one I/O cycle: the start write and the reads fill the time.
  EXPECT_EQ(PollsUntilDone(), conversionUs - 1);
  // Control 3 followed by 8 starts a conversion, so bit 7 must drop at once.
  PortOut(kControl, 3);
  PortOut(kControl, 8);
  EXPECT_EQ(PortIn(kStatus), 0x07);
  BusyDelay(1);
  EXPECT_GE(PortIn(kStatus), 0x87);
  PortOut(kControl, 0);
  PortOut(kControl, 8);
  EXPECT_GE(PortIn(kStatus), 0x87) << "control 8 not after 3 started a conversion";
}

TEST_F(PortTest, NibblesAssembleTheBoardsCode) {
  Start("sim");
  struct Case {
    int dac, code;
  } cases[] = {{0, 200}, {195, 3200}, {215, 2536}, {235, 1304}, {3900, 3200}, {4095, 200}};
  for (const Case &c : cases) {
    WriteDac(c.dac);
    EXPECT_EQ(SimBoardDac(), c.dac);
    EXPECT_EQ(SimBoardCode(c.dac), c.code) << "DAC " << c.dac;
    // The count is not needed, but the wait is: ReadNibbles is right only after bit 7 has risen.
    PollsUntilDone();
    EXPECT_EQ(ReadNibbles(), c.code) << "DAC " << c.dac;
  }
}

TEST_F(PortTest, AccessesAreLoggedInHex) {
  Start("none");
  ASSERT_LT(ClockMicros(), 1'500'000);
  SpendMicros(1'500'000 - ClockMicros());
  PortOut(kData, 0x1f);
  PortOut(kControl, 0x0e);
  for (int i = 0; i < 3; ++i) PortIn(kStatus);
  // This write ends the run of three reads, so their line reaches the log. The reads take 1500.002
  // to 1500.004, which puts the write at 1500.005.
  PortOut(kData, 0);
  std::istringstream text(LogText());
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
            (std::vector<std::string>{"1500.000 out 0x378 0x1f", "1500.001 out 0x37a 0x0e",
                                      "1500.002 in 0x379 0x7f x3", "1500.005 out 0x378 0x00"}));
}

TEST_F(PortTest, NoBoardNeverFinishesAConversion) {
  Start("none");
  WriteDac(195);
  // Without a board the status stays at 0x7F, below 0x87, so polling runs to its limit.
  EXPECT_EQ(PollsUntilDone(), 10'000);
  std::string why;
  EXPECT_FALSE(PortAvailable(why));
  EXPECT_EQ(why, "no board: --port none");
}

TEST_F(PortTest, SpecsThatNameNoBackendAreRefused) {
  Start("sim");
  for (const char *choice : {"", "SIM", "lpt1", "ppdev:", "sim:fast", "nonesuch"}) {
    std::string error;
    EXPECT_FALSE(OpenPort(choice, 100, error)) << choice;
    EXPECT_NE(error, "") << choice;
  }
  // The simulated port opened at the start must survive all the refused choices.
  std::string why;
  EXPECT_TRUE(PortAvailable(why)) << "a refused choice closed the open port";
}

TEST_F(PortTest, MissingPpdevDeviceLeavesTheBoardUnavailable) {
  Start("ppdev:/nonexistent/parport9");
  std::string why;
  EXPECT_FALSE(PortAvailable(why));
  EXPECT_NE(why.find("cannot open /nonexistent/parport9: No such file or directory"),
            std::string::npos)
      << why;
  // The machine still starts without the device, and reads then give the same 0x7F as with no
  // board.
  EXPECT_EQ(PortIn(kStatus), 0x7F);
}

} // namespace
