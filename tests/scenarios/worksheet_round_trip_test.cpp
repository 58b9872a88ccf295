// A demonstration measurement through the worksheet's Fourier transform and back.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "platform/graph/fonts.h"
#include "platform/graph/graph.h"
#include "platform/machine/runtime.h"
#include "state/state.h"
#include "support/support.h"

namespace {

// The settings: Yes; the board: No and the notice; Curve, Start, two scans (from the
// settings file); the cursor view back to the panel, "Up menu".
const std::string kMeasure = "Enter Right Enter Enter Right Right Right Enter Enter "
                             "wait 100000000 Right Enter Left Enter ";

// TOOLS from the main menu's item from, "Операции с данными", the worksheet's item, Yes; the
// curve view woken and left. The question's buttons leave the main menu on its first item.
std::string Worksheet(int from, int item) {
  std::string keys;
  for (int k = from; k < 5; k++) keys += "Right ";
  return keys + "Enter Down Down Enter " + Downs(item - 1) + "Enter Enter Space Enter ";
}

// The rating of the forward transform now in the columns: the power of the lowest tenth of
// the range's positions over the power of the rest.
std::string Rating() {
  double signal = 0, noise = 0, tenth = (st.endplot - st.beginplot) / 10.0;
  for (int k = st.beginplot; k <= st.endplot; k++)
    (k - st.beginplot < tenth ? signal : noise) +=
        st.c[k].y * st.c[k].y + (*st.Ar)[k] * (*st.Ar)[k];
  return "Signal/Noise= " + FormatFixed(std::log10(signal / noise), 3, 3);
}

// Whether text stands on the screen in the 8 x 8 font at (x, y): every pixel of its glyphs
// in one colour that is not the black of the plot.
::testing::AssertionResult WrittenAt(int x, int y, const std::string &text) {
  int ink = -1;
  for (size_t i = 0; i < text.size(); i++) {
    const uint8_t *glyph = BitmapGlyph(static_cast<uint8_t>(text[i]));
    for (int row = 0; row < 8; row++)
      for (int col = 0; col < 8; col++) {
        if (!(glyph[row] >> (7 - col) & 1)) continue;
        int pixel = GetPixel(x + 8 * int(i) + col, y + row);
        if (ink < 0) ink = pixel;
        if (pixel != ink || pixel == 0)
          return ::testing::AssertionFailure()
                 << "character " << i << " of \"" << text << "\", pixel (" << col << ", " << row
                 << ") is " << pixel;
      }
  }
  return ::testing::AssertionSuccess();
}

TEST(WorksheetRoundTrip, TheTransformOfAMeasurementIsRatedAndTheInverseGivesItBack) {
  // The virtual clock makes the demonstration the same in every run.
  const MachineOptions opt = WithSettings(SettingsText({{29, "2"}}));
  ASSERT_EQ(RunProgram(kMeasure, opt), 3);
  ASSERT_EQ(st.ScanNumber, 2);
  ASSERT_EQ(st.endplot, 376);
  std::array<double, n__ + 1> measured{};
  for (int k = 1; k <= 376; k++) measured[k] = st.c[k].y;

  ASSERT_EQ(RunProgram(kMeasure + Worksheet(4, 10), opt), 3);
  // 256 of the 376 points are transformed: the first is their sum.
  double sum = 0;
  for (int k = 1; k <= 256; k++) sum += measured[k];
  EXPECT_NEAR(st.c[1].y, sum, 1e-12 * std::abs(sum));
  EXPECT_TRUE(WrittenAt(100, 100, Rating()));

  ASSERT_EQ(RunProgram(kMeasure + Worksheet(4, 10) + Worksheet(1, 11), opt), 3);
  for (int k = 1; k <= 256; k++)
    EXPECT_NEAR(st.c[k].y, measured[k], 1e-9 * std::abs(measured[k]) + 1e-15) << k;
  for (int k = 257; k <= 376; k++) EXPECT_EQ(st.c[k].y, measured[k]) << k;
}

} // namespace
