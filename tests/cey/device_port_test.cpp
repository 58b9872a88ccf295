/*
 * Drives the converter-port code against the simulated board and compares the port traffic, access
 * by access and to the microsecond, with what is expected. The tests start the machine, set fields
 * of the shared state st, take a mark in the log, call the code, then read back the log lines
 * after the mark. The later tests leave the port alone and check the computed demo readings: the
 * shape of a line, the noise and its seed, and the lead and calibration shift that move the point
 * being read.
 */
#include "cey/device_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/machine/keyboard.h"
#include "platform/machine/sim_board.h"
#include "platform/machine/sound_time.h"
#include "state/state.h"
#include "support/support.h"

namespace {

// Stops the machine even when an ASSERT leaves a test early. Inside a loop the next StartMachine
// follows without a stop, so TearDown ends the last run.
class DevicePort : public ::testing::Test {
protected:
  void TearDown() override { StopMachine(); }
};

// The log lines written after mark, stamped relative to the first of them ("1.001 out ...").
std::vector<std::string> RelativeLogSince(size_t mark) {
  std::vector<LogLine> log = LogSince(mark);
  std::vector<std::string> lines;
  for (const LogLine &l : log) {
    // An empty log gives an empty result: front() is reached only inside the loop, where there is
    // at least one line.
    int64_t t = l.us - log.front().us;
    char rel[32];
    // 1001 us prints as "1.001"; without the zero padding it would read "1.1" and could be
    // mistaken for 1100 us.
    std::snprintf(rel, sizeof rel, "%" PRId64 ".%03" PRId64 " ", t / 1000, t % 1000);
    lines.push_back(rel + l.event);
  }
  return lines;
}

// A DAC load: each access costs 1 us, each of the first four is followed by a 1 ms wait.
std::vector<std::string> DacLoad(int low, int high) {
  return {"0.000 out 0x378 " + HexByte(low), "1.001 out 0x37a 0x02", "2.002 out 0x37a 0x01",
          "3.003 out 0x378 " + HexByte(high), "4.004 out 0x37a 0x00"};
}

} // namespace

TEST_F(DevicePort, PointCodesReachTheDacByteByByte) {
  // The expected codes are step x (point - 1), so 5 x 39 = 195, and with Calc set 4095 less that,
  // so 3900. Nothing is clamped: 10 x 499 = 4990 = 0x137E, and 4095 - 4990 = -895, whose low 16
  // bits are 0xFC81.
  struct Case {
    bool calc;
    int dacStep, point, code, low, high;
  } cases[] = {
      {false, 5, 1, 0, 0x00, 0x00},       {false, 5, 40, 195, 0xc3, 0x00},
      {true, 5, 1, 0xFFF, 0xff, 0x0f},    {true, 5, 40, 3900, 0x3c, 0x0f},
      {false, 10, 500, 4990, 0x7e, 0x13}, // past 4095: written as computed
      {true, 10, 500, -895, 0x81, 0xfc},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "Calc " << c.calc << ", step " << c.dacStep << ", point " << c.point);
    StartMachine("");
    st.Calc = c.calc;
    st.DACstep = c.dacStep;
    int code = DACCode(c.point);
    EXPECT_EQ(code, c.code);
    size_t mark = LogText().size();
    WriteDAC(code);
    EXPECT_EQ(RelativeLogSince(mark), DacLoad(c.low, c.high));
    // The board keeps 12 bits, so 4990 arrives as 894 and -895 as 3201.
    EXPECT_EQ(SimBoardDac(), code & 0xFFF);
  }
}

TEST_F(DevicePort, ResetSetsTheFirstCodeOfEitherPolarity) {
  struct Case {
    bool calc;
    int byte, dac;
  } cases[] = {{false, 0x00, 0}, {true, 0xff, 0xFFF}};
  for (const Case &c : cases) {
    StartMachine("");
    st.Calc = c.calc;
    // Moves the DAC off both reset codes first, so the final value must come from InitADC. The
    // mark is taken afterwards to keep this load out of the comparison.
    WriteDAC(1234);
    size_t mark = LogText().size();
    InitADC(st.Calc);
    EXPECT_EQ(RelativeLogSince(mark), DacLoad(c.byte, c.byte)) << "Calc " << c.calc;
    EXPECT_EQ(SimBoardDac(), c.dac) << "Calc " << c.calc;
  }
}

TEST_F(DevicePort, ReadingAssemblesTheBoardsNibbles) {
  for (int dac : {0, 195, 215, 4095}) {
    StartMachine("");
    st.beginplot = 1;
    WriteDAC(dac);
    // Preset to true so the test fails if ReadADC leaves the flag unwritten on a normal reading.
    bool abandoned = true;
    EXPECT_EQ(ReadADC(2, abandoned), SimBoardCode(dac)) << "DAC " << dac;
    EXPECT_FALSE(abandoned) << "DAC " << dac;
  }
}

TEST_F(DevicePort, ConversionSequenceOnThePort) {
  StartMachine("");
  WriteDAC(195);
  size_t mark = LogText().size();
  bool abandoned;
  // The start command goes out at 1.001 and reads follow 1 us apart from 1.002. Bit 7 of the
  // status is clear for 99 of them, up to 1.100, and set from 1.101, which is 100 us after the
  // start. The last two nibbles each come after a control write and a 1 ms wait.
  EXPECT_EQ(ReadADC(2, abandoned), 3200);
  StopMachine(); // writes out the last run of reads
  // Code 3200 = 0xC80: nibbles 0xC, 0x8, 0x0 on status bits 3-6.
  EXPECT_EQ(RelativeLogSince(mark),
            (std::vector<std::string>{"0.000 out 0x37a 0x03", "1.001 out 0x37a 0x08",
                                      "1.002 in 0x379 0x07 x99", "1.101 in 0x379 0xe7 x2",
                                      "2.103 out 0x37a 0x0f", "3.104 in 0x379 0xc7",
                                      "4.105 out 0x37a 0x0e", "5.106 in 0x379 0x87"}));
}

// Backspace waiting while the first point of the range is read abandons it; any other key,
// and Backspace at any other point, waits for the reading.
TEST_F(DevicePort, WaitingBackspaceAbandonsOnlyTheFirstPoint) {
  struct Case {
    const char *key;
    char code;
    int point;
    bool abandoned;
  } cases[] = {{"Bksp", 8, 7, true}, {"Bksp", 8, 8, false}, {"\"a\"", 'a', 7, false}};
  for (const Case &c : cases) {
    StartMachine(c.key);
    st.beginplot = 7;
    WriteDAC(195);
    ASSERT_TRUE(KeyPressed());
    size_t mark = LogText().size();
    // Starts as the opposite of the expected value, so ReadADC has to write the flag in both
    // outcomes.
    bool abandoned = !c.abandoned;
    int reading = ReadADC(c.point, abandoned);
    EXPECT_EQ(abandoned, c.abandoned) << "point " << c.point;
    if (c.abandoned) {
      EXPECT_EQ(RelativeLogSince(mark),
                (std::vector<std::string>{"0.000 out 0x37a 0x03", "1.001 out 0x37a 0x08"}))
          << "the status is never read";
    } else {
      EXPECT_EQ(reading, 3200) << "point " << c.point;
    }
    // ReadADC looks at the waiting key without taking it, even when it abandons the point; the
    // caller still finds it in the buffer.
    ASSERT_TRUE(KeyPressed()) << "point " << c.point << ": the key stays";
    EXPECT_EQ(ReadKey(), c.code);
  }
}

TEST_F(DevicePort, ConversionThatNeverEndsReadsZeroAfterTheTimeOut) {
  // Without a board no end of conversion arrives, and a conversion of 100 s outlasts the time-out.
  // Both must come back as a reading of 0 that is not marked as abandoned.
  struct Case {
    const char *port;
    int conversionUs, point;
  } cases[] = {{"none", 100, 2}, {"sim", 100'000'000, 1}}; // point 1 also polls the keys
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.port << ", conversion " << c.conversionUs << " us, point " << c.point);
    MachineOptions opt;
    opt.port = c.port;
    opt.simConversionUs = c.conversionUs;
    StartMachine("", opt);
    st.beginplot = 1;
    WriteDAC(195);
    int64_t before = ClockMicros();
    bool abandoned = true;
    EXPECT_EQ(ReadADC(c.point, abandoned), 0);
    EXPECT_FALSE(abandoned);
    int64_t spent = ClockMicros() - before;
    EXPECT_GE(spent, ConversionTimeoutUs);
    // The 10 ms of slack leaves room for the port writes and their 1 ms waits around the time-out.
    EXPECT_LT(spent, ConversionTimeoutUs + 10'000);
  }
}

TEST_F(DevicePort, DemoLinesPeakAtTheirCentresAndMoveWithTheCalibration) {
  StartMachine("");
  // The values fit 4 x exp(-5 x d x d), with d the distance from the shifted centre: at 2.2 d is
  // 0.2, which gives exp(-0.2). A shift of 0.5 puts the peak at 2.5.
  struct Case {
    float shift;
    double x, value;
  } cases[] = {{0, 2.0, 4.0},
               {0, 2.2, 4.0 * std::exp(-0.2)},
               {0.5, 2.5, 4.0},
               {-1, 1.0, 4.0},
               {0, 12.0, 0.0}};
  for (const Case &c : cases) {
    st.Calibr.x = c.shift;
    EXPECT_NEAR(DemoPeak(2.0, 5.0, 4.0, c.x), c.value, 1e-12)
        << "shift " << c.shift << ", x " << c.x;
  }
}

TEST_F(DevicePort, DemoReadingIsNoisyOnTheLinesAndFlatFarAway) {
  StartMachine("");
  // With 'n' the random sequence runs on from call to call. With 'y' the unmoved clock would give
  // the same seed, and so the same reading, 50 times.
  st.ForCalc = 'n';
  st.NumberPerPoint = 1;
  st.c[1].x = 3.0f;  // the sum of the six lines is 12.68 there
  st.c[2].x = 20.0f; // no line reaches this far
  std::vector<int> onLine;
  for (int n = 0; n < 50; n++) {
    onLine.push_back(DemoReading(1, 1, 1));
    EXPECT_GE(onLine.back(), 540);
    EXPECT_LE(onLine.back(), 1288);
    EXPECT_EQ(DemoReading(2, 1, 1), 20);
  }
  EXPECT_NE(*std::min_element(onLine.begin(), onLine.end()),
            *std::max_element(onLine.begin(), onLine.end()))
      << "the noise changes from reading to reading";
}

TEST_F(DevicePort, DemoReadingReseedsFromTheClockWhileForCalcIsY) {
  StartMachine("");
  st.ForCalc = 'y';
  st.NumberPerPoint = 1;
  st.c[1].x = 3.0f;
  // Two very different seeds must give one result, which shows that the seed is replaced before
  // the noise is drawn.
  RandSeed = 1;
  int first = DemoReading(1, 1, 1);
  RandSeed = 987654321;
  EXPECT_EQ(DemoReading(1, 1, 1), first) << "same clock, same reading";
  std::vector<int> later;
  for (int n = 0; n < 20; n++) {
    SpendMicros(12'345);
    later.push_back(DemoReading(1, 1, 1));
  }
  EXPECT_NE(std::count(later.begin(), later.end(), later.front()), 20)
      << "the clock moves the seed";
}

TEST_F(DevicePort, DemoReadingFollowsTheLeadStepAndTheCalibration) {
  StartMachine("");
  st.ForCalc = 'y'; // the clock stands still here, so every reading draws the same noise
  st.NumberPerPoint = 4;
  st.c[1].x = 3.0f;
  // Taken at 3.0 with direction 0, hence without a lead. Every case below must come to this same
  // place on the lines: the last reads at 2.25 - 0.25 = 2.0, and a shift of -1 has moved what
  // stood at 3.0 to 2.0.
  int reference = DemoReading(1, 3, 0);
  struct Case {
    float x, shift;
    int forward, k, dir;
  } cases[] = {
      {2.75f, 0, 125, 2, 1},   // 125 codes * 4 mV * 2 / 4 = 0.25 V ahead
      {3.25f, 0, 125, 2, -1},  // behind when scanning backwards
      {3.0f, 0, 125, 2, 0},    // no direction yet: no lead
      {2.5f, 0, 125, 4, 1},    // the last subscan leads by the whole step
      {3.5f, 0.5f, 0, 1, 1},   // the lines move with the calibration
      {2.25f, -1, 125, 2, -1}, // both together
  };
  for (const Case &c : cases) {
    st.c[2].x = c.x;
    st.Calibr.x = c.shift;
    st.Forward_ = c.forward;
    EXPECT_EQ(DemoReading(2, c.k, c.dir), reference)
        << "x " << c.x << ", shift " << c.shift << ", lead " << c.forward << ", k " << c.k
        << ", dir " << c.dir;
  }
}
