// The simulated board's failures: sound up to the chosen conversion, then stuck busy, gone,
// or random bytes on the status register, for good.
#include "platform/machine/machine.h"
#include "platform/machine/port.h"
#include "platform/machine/sim_board.h"
#include "platform/machine/sound_time.h"
#include "support/board_strobes.h"
#include "support/support.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

// The three status bytes of a conversion read well after its end, one per nibble.
std::vector<int> Convert() {
  StartConversion();
  BusyDelay(10);
  std::vector<int> status{PortIn(PortStatus)};
  PortOut(PortControl, 0x0F);
  status.push_back(PortIn(PortStatus));
  PortOut(PortControl, 0x0E);
  status.push_back(PortIn(PortStatus));
  return status;
}

// The status bytes a sound board gives for code: 0x87 with the nibble on bits 3-6.
std::vector<int> SoundAnswer(int code) {
  return {0x87 | (code >> 8) << 3, 0x87 | (code >> 4 & 0xF) << 3, 0x87 | (code & 0xF) << 3};
}

void StartFailing(const char *fault, long from) {
  MachineOptions opt;
  opt.simFault = fault;
  opt.simFaultFrom = from;
  StartMachine("", opt);
}

class SimFaultTest : public testing::Test {
protected:
  void TearDown() override { StopMachine(); }
};

TEST_F(SimFaultTest, EachFaultStartsAtItsConversionAndStays) {
  const std::vector<int> stuck{0x07, 0x07, 0x07}, gone{0x7F, 0x7F, 0x7F};
  struct Case {
    const char *fault;
    const std::vector<int> *failed; // the status bytes of a failed conversion; null: random
    bool dacHeld;                   // the DAC still takes codes after the failing start
  } cases[] = {
      {"stuck-busy", &stuck, true}, {"no-answer", &gone, false}, {"random-bits", nullptr, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fault);
    StartFailing(c.fault, 3);
    for (int k = 1; k <= 2; k++) {
      WriteDac(195 + k);
      EXPECT_EQ(Convert(), SoundAnswer(SimBoardCode(195 + k))) << "conversion " << k;
    }
    std::set<int> seen;
    for (int k = 3; k <= 6; k++) {
      WriteDac(215 + k);
      EXPECT_EQ(SimBoardDac(), c.dacHeld || k == 3 ? 215 + k : 218) << "conversion " << k;
      std::vector<int> status = Convert();
      if (c.failed) {
        EXPECT_EQ(status, *c.failed) << "conversion " << k;
      }
      seen.insert(status.begin(), status.end());
    }
    EXPECT_EQ(SimBoardConversions(), 6);
    // Random bytes: a dozen reads are not all alike, and some have bit 7 low.
    if (!c.failed) {
      EXPECT_GT(seen.size(), 6u);
      EXPECT_LT(*seen.begin(), 0x80);
    }
  }
}

// A board failed from the reset on gives its failure before any conversion starts; from
// conversion 1 on it answers as a sound board until that start.
TEST_F(SimFaultTest, ABoardFailedFromTheResetNeverAnswers) {
  struct Case {
    SimFault fault;
    long from;
    int status; // before any conversion
  } cases[] = {{SimFault::NoAnswer, 0, PortUnattached},
               {SimFault::StuckBusy, 0, 0x07},
               {SimFault::NoAnswer, 1, 0x87}};
  StartMachine("");
  for (const Case &c : cases) {
    SimBoardReset(100, c.fault, c.from);
    SCOPED_TRACE(c.from);
    EXPECT_EQ(SimBoardStatus(), c.status);
  }
}

TEST_F(SimFaultTest, AStuckConversionNeverCompletes) {
  StartFailing("stuck-busy", 1);
  StartConversion();
  BusyDelay(60'000);
  EXPECT_EQ(PortIn(PortStatus), 0x07);
}

TEST_F(SimFaultTest, RandomBytesAreTheSameEveryRun) {
  std::vector<int> runs[2];
  for (std::vector<int> &bytes : runs) {
    StartFailing("random-bits", 1);
    for (int k = 0; k < 20; k++) {
      std::vector<int> status = Convert();
      bytes.insert(bytes.end(), status.begin(), status.end());
    }
  }
  EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(SimFaultTest, OnlyAStartAfterControlThreeCounts) {
  StartFailing("stuck-busy", 2);
  PortOut(PortControl, 0);
  PortOut(PortControl, 8); // not after 3: no conversion
  EXPECT_EQ(SimBoardConversions(), 0);
  EXPECT_EQ(Convert(), SoundAnswer(SimBoardCode(0)));
  EXPECT_EQ(SimBoardConversions(), 1);
  PortOut(PortControl, 3);
  PortOut(PortControl, 3);
  PortOut(PortControl, 8);
  EXPECT_EQ(SimBoardConversions(), 2);
  BusyDelay(1);
  EXPECT_EQ(PortIn(PortStatus), 0x07);
}

TEST_F(SimFaultTest, AFaultThatNamesNoneIsRefused) {
  StartMachine("");
  for (const char *fault : {"stuck", "Random-Bits", " no-answer"}) {
    std::string error;
    EXPECT_FALSE(OpenPort("sim", 100, error, fault, 1)) << fault;
    EXPECT_NE(error.find(fault), std::string::npos) << error;
  }
  std::string error;
  ASSERT_TRUE(OpenPort("sim", 100, error, "", 1));
  EXPECT_EQ(Convert(), SoundAnswer(SimBoardCode(0))) << "no fault named: a sound board";
}

} // namespace
