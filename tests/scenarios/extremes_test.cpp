// Integers at the ends of their type in the settings file: a whole measurement runs with
// each of them, on the board and in the demonstration, and nothing overflows (the
// sanitizer build aborts on any signed overflow).
#include <gtest/gtest.h>

#include <map>

#include "state/state.h"
#include "support/support.h"

namespace {
const std::string kMax = "2147483647", kMin = "-2147483648";

TEST(Extremes, AMeasurementRunsWithEveryIntegerAtTheEndsOfItsType) {
  struct Case {
    const char *what;
    std::map<int, std::string> lines;
  } cases[] = {
      {"noise interval", {{36, kMax}}},
      {"noise interval, negative", {{36, kMin}}},
      {"delays", {{15, kMax + " " + kMin + " " + kMax}}},
      {"delays, negative", {{15, kMin + " " + kMax + " " + kMin}}},
      {"first delay with the main delay", {{15, kMax + " 1 1"}, {27, kMax}}},
      {"lead step", {{25, kMax}}},
      {"lead step, negative", {{25, kMin}}},
      {"point shape", {{11, kMin + " " + kMin + " " + kMax}}},
      {"point shape, largest radius", {{11, kMax + " " + kMax + " " + kMin}}},
      {"saves", {{20, kMax}, {21, kMin}}},
      {"print sizes", {{5, kMax + " " + kMin}}},
      {"calibration point", {{13, " 0.00000000000000E+0000 " + kMin}}},
      {"direction mode", {{31, kMin}}},
      {"sub-scans and cycles", {{24, kMax}, {35, kMin}}},
  };
  for (const Case &c : cases) {
    for (bool board : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.what << (board ? " on the board" : " in the demo"));
      MachineOptions opt;
      opt.simConversionUs = 5;
      // Line 29 asks for one scan unless the case says otherwise.
      std::map<int, std::string> lines = c.lines;
      lines.emplace(29, "1");
      opt = WithSettings(SettingsText(lines), opt);
      // Settings Yes; the board (Yes) or the demonstration (No and its notice); Curve,
      // Start; the cursor view after the scan, the panel, Up menu, QUIT and Yes to
      // discarding the scan.
      std::string keys = std::string("Enter ") + (board ? "Enter " : "Right Enter Enter ") +
                         "Right Right Right Enter Enter wait 100000000 "
                         "Right Enter Left Enter Right Right Enter Enter";
      EXPECT_EQ(RunProgram(keys, opt), 0);
      EXPECT_EQ(st.ScanNumber, 1);
      EXPECT_EQ(st.DevicePresent, board);
    }
  }
}
} // namespace
