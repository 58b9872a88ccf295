// Numbers as the program writes them: fixed-point with exactly d decimals, right-aligned in
// at least w characters and never cut.
#include "platform/machine/runtime.h"

#include <gtest/gtest.h>

namespace {
TEST(Runtime, FixedPointNumbers) {
  struct Case {
    double x;
    int w, d;
    const char *text;
  } cases[] = {
      {2.5, 1, 0, "2"},
      {3.5, 1, 0, "4"}, // exact halves to the even neighbour
      {0.0625, 5, 3, "0.062"},
      {0.1875, 5, 3, "0.188"}, // binary ties with decimals
      {0.195, 8, 3, "   0.195"},
      {-1.25, 3, 1, "-1.2"}, // never cut by the width
      {-0.0004, 6, 3, " 0.000"},
      {-0.0, 1, 0, "0"}, // zero keeps no sign
      {1e20, 3, 2, "100000000000000000000.00"},
      {1234.5678, 10, -1, "      1235"}, // no decimals below zero
  };
  for (const Case &c : cases)
    EXPECT_EQ(FormatFixed(c.x, c.w, c.d), c.text) << c.x << " " << c.w << " " << c.d;
}
TEST(LeadingZero, PadsSingleDigitsOnly) {
  struct Case {
    unsigned w;
    std::string text;
  } cases[] = {{0, "00"}, {7, "07"}, {9, "09"}, {10, "10"}, {12, "12"}, {2026, "2026"}};
  for (const Case &c : cases) EXPECT_EQ(LeadingZero(c.w), c.text) << c.w;
}
} // namespace
