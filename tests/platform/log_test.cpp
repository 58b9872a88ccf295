/*
 * Checks the text of the event log and the printer output that is logged with it. The fixture sets
 * the machine's clock to a known time, and the tests then move it by hand with SpendMicros, so
 * whole log lines can be compared, stamps included. Equal reads in succession share one line with
 * a count, which is written only once something ends the run.
 */
#include "platform/machine/clock.h"
#include "platform/machine/log.h"
#include "platform/machine/printer.h"
#include "support/support.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace {

// Gives the whole log when it has n lines or fewer.
std::vector<std::string> LastLines(size_t n) {
  std::vector<std::string> lines;
  std::istringstream text(LogText());
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  if (lines.size() > n) lines.erase(lines.begin(), lines.end() - static_cast<long>(n));
  return lines;
}

// The clock is put at 1.5 s so that every stamp below is known.
class LogTest : public testing::Test {
protected:
  void SetUp() override {
    StartMachine("");
    ASSERT_TRUE(LogActive());
    // The clock is only ever moved forward here, so start-up must have used less than 1.5 s.
    ASSERT_LT(ClockMicros(), 1'500'000);
    SpendMicros(1'500'000 - ClockMicros());
  }
  void TearDown() override { StopMachine(); }
};

TEST_F(LogTest, LinesCarryMillisecondStampsAndRunsOfReads) {
  LogEvent("tone 500");
  EXPECT_EQ(LastLines(1), std::vector<std::string>{"1500.000 tone 500"}) << "not flushed";
  SpendMicros(120);
  LogEvent("silence");
  SpendMicros(1);
  // The 120 reads start at 1500.121, one microsecond apart, so the differing read falls at
  // 1500.241. Another 1 + 11762 microseconds bring the last event to 1512.004.
  for (int i = 0; i < 120; ++i) {
    LogRead("in 0x379 0x07");
    SpendMicros(1);
  }
  LogRead("in 0x379 0x87");
  SpendMicros(1);
  SpendMicros(11'762);
  LogEvent("lpt 512");
  EXPECT_EQ(LastLines(5), (std::vector<std::string>{
                              "1500.000 tone 500",
                              "1500.120 silence",
                              "1500.121 in 0x379 0x07 x120",
                              "1500.241 in 0x379 0x87",
                              "1512.004 lpt 512",
                          }));
}

TEST_F(LogTest, ARunEndsAtADifferentReadAndAtClose) {
  for (const char *read : {"in 0x379 0x07", "in 0x379 0x07", "in 0x379 0x87", "in 0x379 0x07",
                           "in 0x379 0x07", "in 0x379 0x07"}) {
    LogRead(read);
    SpendMicros(1000);
  }
  // The last three reads are still an open run; closing must write them out.
  CloseLog();
  EXPECT_FALSE(LogActive());
  EXPECT_EQ(LastLines(3), (std::vector<std::string>{
                              "1500.000 in 0x379 0x07 x2",
                              "1502.000 in 0x379 0x87",
                              "1503.000 in 0x379 0x07 x3",
                          }));
}

TEST_F(LogTest, PrinterBytesAreAppendedAndLogged) {
  const std::string capture = FreshDir("lpt") + "/capture.prn";
  // The temporary stream closes at the end of this statement, so "old" is in the file before the
  // printer opens it.
  std::ofstream(capture) << "old";
  OpenPrinter(capture);
  const uint8_t bytes[] = {0x1B, '@', '\r'};
  EXPECT_EQ(LptWrite(bytes, sizeof bytes), 0);
  EXPECT_EQ(LastLines(1), std::vector<std::string>{"1500.000 lpt 3"});
  ClosePrinter();
  std::ifstream in(capture, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old\x1b@\r");

  struct Case {
    std::string path;
    int code;
  } failures[] = {{capture + "/no/such.prn", 5}, {"/dev/full", 101}};
  // The first path runs through a regular file and cannot be opened; /dev/full opens but refuses
  // every write. Both failures are seen in the result of LptWrite.
  for (const Case &c : failures) {
    OpenPrinter(c.path);
    EXPECT_EQ(LptWrite(bytes, sizeof bytes), c.code) << c.path;
  }
  ClosePrinter();
}

} // namespace
