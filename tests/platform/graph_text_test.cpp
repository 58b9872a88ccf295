// Text on the framebuffer: placement under each justification and direction, widths, the
// script font's vertical strip text and the Cyrillic letters of both fonts.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graph/graph.h"

namespace {

// The framebuffer holds one element per pixel, row after row, ScreenWidth to a row. Nothing checks
// the range, so callers must keep x and y on the screen.
int At(int x, int y) {
  return FrameBuffer()[y * ScreenWidth + x];
}

// Corners are inclusive. The defaults are an inside-out box, so the first pixel folded in with min
// and max replaces all four values, and a black screen leaves x2 below x1.
struct Box {
  int x1 = ScreenWidth, y1 = ScreenHeight, x2 = -1, y2 = -1;
  bool operator==(const Box &) const = default;
};
// Lets gtest print both boxes when an EXPECT_EQ on them fails.
std::ostream &operator<<(std::ostream &os, const Box &b) {
  return os << "(" << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2 << ")";
}

// The bounding box of every pixel that is not black.
Box InkBox() {
  Box b;
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      if (!At(x, y)) continue;
      b = {std::min(b.x1, x), std::min(b.y1, y), std::max(b.x2, x), std::max(b.y2, y)};
    }
  }
  return b;
}

// The pixels of one colour: how many there are and their mean row. With no such pixel meanY stays
// 0, so check count before relying on it.
struct Ink {
  int count = 0;
  double meanY = 0;
};
Ink InkOf(int color) {
  Ink ink;
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      // meanY is a plain sum of rows until the division after the loops.
      if (At(x, y) == color) ink.count++, ink.meanY += y;
    }
  }
  if (ink.count) ink.meanY /= ink.count;
  return ink;
}

const std::string Blocks = "\xDB\xDB\xDB"; // CP866 full blocks fill their cells

class GraphText : public ::testing::Test {
protected:
  void SetUp() override { InitGraph(); }
};

// Three 8 by 8 cells make a 24 by 8 block. Centring starts it half its length before the anchor,
// 100 - 12 = 88, while right or bottom justification makes the anchor the last pixel, 100 - 23 =
// 77. In vertical direction the block is 8 wide and 24 tall, so the same sums swap axes.
TEST_F(GraphText, BitmapBoxUnderEachJustification) {
  const struct {
    int dir, horiz, vert;
    Box box;
  } cases[] = {
      {HorizDir, LeftText, TopText, {100, 100, 123, 107}},
      {HorizDir, CenterText, TopText, {88, 100, 111, 107}},
      {HorizDir, RightText, TopText, {77, 100, 100, 107}},
      {HorizDir, LeftText, CenterText, {100, 96, 123, 103}},
      {HorizDir, LeftText, BottomText, {100, 93, 123, 100}},
      {HorizDir, RightText, BottomText, {77, 93, 100, 100}},
      {VertDir, LeftText, TopText, {100, 100, 107, 123}},
      {VertDir, CenterText, TopText, {96, 100, 103, 123}},
      {VertDir, RightText, TopText, {93, 100, 100, 123}},
      {VertDir, LeftText, CenterText, {100, 88, 107, 111}},
      {VertDir, LeftText, BottomText, {100, 77, 107, 100}},
      {VertDir, CenterText, CenterText, {96, 88, 103, 111}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "direction " << c.dir << " justify " << c.horiz << "," << c.vert);
    // Each case needs a black screen again, or InkBox would span the blocks of earlier cases too.
    InitGraph();
    SetTextStyle(DefaultFont, c.dir, 1);
    SetTextJustify(c.horiz, c.vert);
    OutTextXY(100, 100, Blocks);
    EXPECT_EQ(InkBox(), c.box);
  }
}

TEST_F(GraphText, SizeScalesEachFontPixel) {
  SetTextStyle(DefaultFont, HorizDir, 1);
  OutTextXY(0, 0, "A");
  SetTextStyle(DefaultFont, HorizDir, 3);
  OutTextXY(100, 100, "A");
  // At size 3 each font pixel becomes a 3 by 3 square, so the 8-pixel cell covers 24. Pixel
  // (107,104), for example, must equal (2,1) of the small letter.
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) ASSERT_EQ(At(100 + x, 100 + y), At(x / 3, y / 3)) << x << "," << y;
  }
  EXPECT_EQ(TextWidth("abc"), 72);
  EXPECT_EQ(TextHeight("abc"), 24);
  SetTextStyle(DefaultFont, HorizDir, 1);
  EXPECT_EQ(TextWidth("abc"), 24);
  EXPECT_EQ(TextHeight("abc"), 8);
}

// Vertical text is the horizontal text turned a quarter counter-clockwise: it reads upwards
// and the tops of the glyphs face left.
TEST_F(GraphText, VerticalTextIsTheHorizontalTextTurnedLeft) {
  for (int font : {DefaultFont, ScriptFont}) {
    SCOPED_TRACE(testing::Message() << "font " << font);
    InitGraph();
    const std::string text = "Fg7";
    SetTextStyle(font, HorizDir, 2);
    OutTextXY(0, 0, text);
    const int w = TextWidth(text), h = TextHeight(text);
    // The horizontal picture is copied out because the screen is cleared before the vertical text
    // is drawn.
    std::vector<uint8_t> flat(w * h);
    for (int v = 0; v < h; ++v) {
      for (int u = 0; u < w; ++u) flat[v * w + u] = uint8_t(At(u, v));
    }
    ClearDevice();
    SetTextStyle(font, VertDir, 2);
    OutTextXY(300, 50, text);
    int ink = 0;
    for (int v = 0; v < h; ++v) {
      for (int u = 0; u < w; ++u) {
        // Moving right in the flat text (u) becomes moving up, and moving down (v) becomes moving
        // right. In the bitmap font w is 3 * 16 = 48, so column 0 lands on row 97 and column 47 on
        // row 50.
        ASSERT_EQ(At(300 + v, 50 + w - 1 - u), flat[v * w + u]) << u << "," << v;
        ink += flat[v * w + u] != 0;
      }
    }
    // Two blank pictures would also match, so some ink is required.
    EXPECT_GT(ink, 20);
  }
}

TEST_F(GraphText, TextIsTransparentInTheCurrentColourWhateverTheWriteMode) {
  SetFillStyle(SolidFill, 1);
  Bar(0, 0, 100, 20);
  SetColor(14);
  SetWriteMode(XORPut);
  // Drawn twice on purpose: if text obeyed XORPut, the second pass would undo the first.
  OutTextXY(2, 2, "Ab");
  OutTextXY(2, 2, "Ab");
  int text = 0;
  for (int y = 0; y <= 20; ++y) {
    for (int x = 0; x <= 100; ++x) {
      // A cell background painted black would show 0 here, and XOR on the bar would give 14 ^ 1 =
      // 15.
      ASSERT_TRUE(At(x, y) == 1 || At(x, y) == 14);
      text += At(x, y) == 14;
    }
  }
  EXPECT_GT(text, 10);
  ClearDevice();
  OutTextXY(2, 2, "Ab");
  // The same text drawn once on black must cover as many pixels, so neither the bar nor the second
  // pass changed its shape.
  EXPECT_EQ(InkOf(14).count, text);
}

TEST_F(GraphText, OutTextAdvancesOnlyLeftJustifiedHorizontalText) {
  MoveTo(10, 20);
  OutText("abc");
  // Three 8-pixel letters move the position from 10 to 34; the centred and vertical calls below
  // must leave it there.
  EXPECT_EQ(GetX(), 34);
  SetTextJustify(CenterText, TopText);
  OutText("abc");
  EXPECT_EQ(GetX(), 34);
  SetTextJustify(LeftText, TopText);
  SetTextStyle(DefaultFont, VertDir, 1);
  OutText("abc");
  EXPECT_TRUE(GetX() == 34 && GetY() == 20);
}

TEST_F(GraphText, ScriptWidthsAddUpAndGrowWithTheSize) {
  RegisterScriptFont();
  SetTextStyle(ScriptFont, HorizDir, 1);
  const int a = TextWidth("Scan"), b = TextWidth(" mode"), ab = TextWidth("Scan mode");
  EXPECT_GT(a, 10);
  // One pixel of slack covers the rounding of the separately measured parts.
  EXPECT_NEAR(ab, a + b, 1);
  EXPECT_EQ(TextHeight("Scan"), 26); // exactly the tip strip
  SetTextStyle(ScriptFont, HorizDir, 2);
  // Script size 2 is one and a half times size 1, not twice as in the bitmap font.
  EXPECT_NEAR(TextWidth("Scan mode") / double(ab), 1.5, 0.05);
  EXPECT_NEAR(TextHeight("Scan") / 26.0, 1.5, 0.1);
  int last = 0;
  for (int size = 1; size <= 10; ++size) {
    SetTextStyle(ScriptFont, HorizDir, size);
    EXPECT_GT(TextWidth("Scan mode"), last) << "size " << size;
    last = TextWidth("Scan mode");
  }
}

TEST_F(GraphText, ScriptInkLiesInItsBoxUnderEachJustification) {
  RegisterScriptFont();
  const std::string text = "Hunt pay";
  for (int horiz : {int(LeftText), int(CenterText), int(RightText)}) {
    for (int vert : {int(TopText), int(CenterText), int(BottomText)}) {
      SCOPED_TRACE(testing::Message() << "justify " << horiz << "," << vert);
      InitGraph();
      SetTextStyle(ScriptFont, HorizDir, 3);
      SetTextJustify(horiz, vert);
      OutTextXY(320, 240, text);
      const int w = TextWidth(text), h = TextHeight(text);
      // The expected corner follows the bitmap rule: for w = 100 the box starts at 320, 270 or
      // 221.
      const int left = horiz == LeftText ? 320 : horiz == CenterText ? 320 - w / 2 : 320 - w + 1;
      const int top = vert == TopText ? 240 : vert == CenterText ? 240 - h / 2 : 240 - h + 1;
      const Box ink = InkBox();
      // Strokes may stray one pixel beyond the box at the left and right, but none above or below
      // it.
      EXPECT_GE(ink.x1, left - 1);
      EXPECT_LE(ink.x2, left + w);
      EXPECT_GE(ink.y1, top);
      EXPECT_LE(ink.y2, top + h - 1);
      EXPECT_GT(ink.x2 - ink.x1, w * 9 / 10); // the ink spans the box
      EXPECT_GT(ink.y2 - ink.y1, h * 8 / 10);
    }
  }
}

// The tip strip: vertical script text written at (15, maximum y - 29), justified left and
// bottom, in the strip x 15..40.
class TipStrip : public GraphText {
protected:
  // Nothing is cleared here, so a second call draws over the first. Bottom justification puts the
  // start of the upward text at the anchor.
  void Write(const std::string &text, int color) {
    RegisterScriptFont();
    SetTextStyle(ScriptFont, VertDir, 1);
    SetTextJustify(LeftText, BottomText);
    SetColor(color);
    OutTextXY(15, GetMaxY() - 29, text);
  }
};

TEST_F(TipStrip, TextRunsUpwardsFromItsAnchor) {
  Write("c Today is Mon,30/12/2026:10:00 ", 14);
  Write("c", 15); // the first letter over the text's own
  const Box ink = InkBox();
  EXPECT_LE(ink.y2, GetMaxY() - 29);
  EXPECT_GE(ink.x1, 15);
  EXPECT_LE(ink.x2, 40);
  EXPECT_LT(ink.y1, GetMaxY() - 200);
  const Ink first = InkOf(15), rest = InkOf(14);
  EXPECT_GT(first.count, 5);
  // Rows count downwards, so a larger mean row is lower on the screen. The first letter must lie
  // well below the rest and within 11 rows of the anchor, which shows that the text climbs.
  EXPECT_GT(first.meanY, rest.meanY + 100);
  EXPECT_GT(first.meanY, GetMaxY() - 40);
}

TEST_F(TipStrip, LeadingSmallCFitsInTheRing) {
  Write("c", 15);
  int ink = 0;
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      if (!At(x, y)) continue;
      ++ink;
      // The ring's centre is 14 columns right of the text anchor and 3 rows above it; every lit
      // pixel must be less than 8.5 pixels from it.
      EXPECT_LT(std::hypot(x - 29, y - (GetMaxY() - 32)), 8.5) << x << "," << y;
    }
  }
  EXPECT_GT(ink, 10);
}

TEST_F(TipStrip, TallAndDeepLettersStayInTheStrip) {
  Write("gjpqyf ABCJYZ{}|/ \x84\x99\x96\xE6\xE9\xA4\xE3\xE0\x9A\x9B\x9F", 15);
  const Box ink = InkBox();
  // Columns 15 to 40 are 26 wide, the script font's TextHeight at size 1, so there is no spare
  // column for an ascender or descender.
  EXPECT_GE(ink.x1, 15);
  EXPECT_LE(ink.x2, 40);
}

TEST_F(GraphText, EveryCyrillicLetterDrawsInBothFonts) {
  RegisterScriptFont();
  std::vector<int> letters;
  // CP866 splits its Cyrillic letters: 0xB0 to 0xDF between these ranges holds box drawing and
  // shading. The two loops give 48 + 18 = 66 codes.
  for (int c = 0x80; c <= 0xAF; ++c) letters.push_back(c);
  for (int c = 0xE0; c <= 0xF1; ++c) letters.push_back(c);
  for (int font : {DefaultFont, ScriptFont}) {
    for (int c : letters) {
      InitGraph();
      SetTextStyle(font, HorizDir, 2);
      OutTextXY(50, 50, std::string(1, char(c)));
      // No colour is set in this test, so the text comes out in 15, the colour in force after
      // InitGraph.
      EXPECT_GT(InkOf(15).count, 4) << "font " << font << " letter 0x" << std::hex << c;
      EXPECT_GT(TextWidth(std::string(1, char(c))), 4);
    }
  }
}

TEST_F(GraphText, ScriptCyrillicLettersAreDistinct) {
  RegisterScriptFont();
  SetTextStyle(ScriptFont, HorizDir, 2);
  // Returns a copy of the whole screen with only this letter on it. Clearing first makes each call
  // independent, so the order in which the two arguments of a comparison are evaluated doesn't
  // matter.
  const auto pixels = [](char c) {
    ClearDevice();
    OutTextXY(50, 50, std::string(1, c));
    return std::vector<uint8_t>(FrameBuffer(), FrameBuffer() + ScreenWidth * ScreenHeight);
  };
  // А/а, Б/б and Я/я come from different glyphs, and Ж is not Х.
  EXPECT_NE(pixels('\x80'), pixels('\xA0'));
  EXPECT_NE(pixels('\x81'), pixels('\xA1'));
  EXPECT_NE(pixels('\x9F'), pixels('\xEF'));
  EXPECT_NE(pixels('\x86'), pixels('\x95'));
}

} // namespace
