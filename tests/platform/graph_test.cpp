// The drawing primitives on the framebuffer: lines and write modes, clipping, fills,
// circles, images and PNG files.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graph/graph.h"
#include "support/support.h"

namespace {

std::vector<uint8_t> Screen() {
  return std::vector<uint8_t>(FrameBuffer(), FrameBuffer() + ScreenWidth * ScreenHeight);
}

// A whole screen of pixels as an image to put back.
Image ScreenImage(const std::vector<uint8_t> &pixels) {
  Image img(4 + pixels.size());
  img[0] = uint8_t((ScreenWidth - 1) & 0xFF);
  img[1] = uint8_t((ScreenWidth - 1) >> 8);
  img[2] = uint8_t((ScreenHeight - 1) & 0xFF);
  img[3] = uint8_t((ScreenHeight - 1) >> 8);
  std::copy(pixels.begin(), pixels.end(), img.begin() + 4);
  return img;
}

int At(int x, int y) {
  return FrameBuffer()[y * ScreenWidth + x];
}

int CountColor(int c) {
  int n = 0;
  for (uint8_t p : Screen()) n += p == c;
  return n;
}

// A busy background, so that XOR and clipping faults show.
void Background() {
  SetBkColor(1);
  SetFillStyle(XHatchFill, 6);
  Bar(0, 0, GetMaxX(), GetMaxY());
  SetBkColor(0);
}

class Graph : public ::testing::Test {
protected:
  void SetUp() override { InitGraph(); }
};

TEST_F(Graph, InitGraphResetsEverySetting) {
  SetColor(3);
  SetViewPort(10, 10, 20, 20, false);
  SetFillStyle(HatchFill, 2);
  SetLineStyle(DashedLn, 0, ThickWidth);
  SetWriteMode(XORPut);
  SetTextStyle(ScriptFont, VertDir, 3);
  SetTextJustify(RightText, BottomText);
  MoveTo(5, 6);
  PutPixel(0, 0, 9);
  InitGraph();
  ViewPortType vp;
  GetViewSettings(vp);
  FillSettingsType fs;
  GetFillSettings(fs);
  LineSettingsType ls;
  GetLineSettings(ls);
  TextSettingsType ts;
  GetTextSettings(ts);
  EXPECT_EQ(CountColor(0), ScreenWidth * ScreenHeight);
  EXPECT_TRUE(vp.x1 == 0 && vp.y1 == 0 && vp.x2 == 639 && vp.y2 == 479 && vp.Clip);
  EXPECT_EQ(GetColor(), 15);
  EXPECT_EQ(GetBkColor(), 0);
  EXPECT_TRUE(fs.Pattern == SolidFill && fs.Color == 15);
  EXPECT_TRUE(ls.LineStyle == SolidLn && ls.Pattern == 0xFFFF && ls.Thickness == NormWidth);
  EXPECT_TRUE(ts.Font == DefaultFont && ts.Direction == HorizDir && ts.CharSize == 1 &&
              ts.Horiz == LeftText && ts.Vert == TopText);
  EXPECT_TRUE(GetX() == 0 && GetY() == 0);
  Line(0, 0, 3, 0); // copy mode again
  Line(0, 0, 3, 0);
  EXPECT_EQ(At(3, 0), 15);
}

TEST_F(Graph, LineIncludesBothEndsAndOnePixelPerStep) {
  const struct {
    int x1, y1, x2, y2;
  } cases[] = {{10, 10, 50, 20}, {50, 20, 10, 10}, {30, 5, 32, 60}, {7, 7, 7, 7}, {60, 40, 20, 80}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    InitGraph();
    Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(At(c.x1, c.y1), 15);
    EXPECT_EQ(At(c.x2, c.y2), 15);
    EXPECT_EQ(CountColor(15), std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1);
  }
}

TEST_F(Graph, XorLineDrawnTwiceRestoresTheScreen) {
  const struct {
    const char *name;
    int style;
    unsigned pattern;
    int thickness;
    int x1, y1, x2, y2;
  } cases[] = {
      {"solid", SolidLn, 0, NormWidth, 5, 7, 300, 200},
      {"solid steep", SolidLn, 0, NormWidth, 100, 5, 120, 400},
      {"thick", SolidLn, 0, ThickWidth, 5, 7, 300, 200},
      {"thick steep", SolidLn, 0, ThickWidth, 300, 5, 250, 470},
      {"dashed thick", DashedLn, 0, ThickWidth, 600, 10, 20, 300},
      {"dotted", DottedLn, 0, NormWidth, 0, 0, 639, 479},
      {"user", UserBitLn, 0x1234, NormWidth, 10, 400, 600, 390},
      {"off the screen", SolidLn, 0, ThickWidth, -200, -50, 900, 700},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    InitGraph();
    Background();
    const std::vector<uint8_t> before = Screen();
    SetLineStyle(c.style, c.pattern, c.thickness);
    SetWriteMode(XORPut);
    SetColor(14);
    Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_NE(Screen(), before);
    Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Screen(), before);
  }
}

TEST_F(Graph, LineStylesFollowTheirBitsFromTheFirstPoint) {
  const struct {
    int style;
    unsigned bits;
  } cases[] = {{SolidLn, 0xFFFF},
               {DottedLn, 0xCCCC},
               {CenterLn, 0xFC78},
               {DashedLn, 0xF8F8},
               {UserBitLn, 0xA1C3}};
  for (const auto &c : cases) {
    for (int dir : {1, -1}) {
      SCOPED_TRACE(testing::Message() << "style " << c.style << " direction " << dir);
      InitGraph();
      SetLineStyle(c.style, c.bits, NormWidth);
      const int x0 = dir > 0 ? 100 : 139;
      Line(x0, 50, x0 + dir * 39, 50);
      for (int i = 0; i < 40; ++i) {
        const bool on = (c.bits >> (15 - i % 16)) & 1;
        EXPECT_EQ(At(x0 + dir * i, 50), on ? 15 : 0) << "pixel " << i;
      }
    }
  }
}

TEST_F(Graph, ThickLinesAreThreePixelsAcrossTheMajorAxis) {
  SetLineStyle(SolidLn, 0, ThickWidth);
  SetWriteMode(XORPut);     // a pixel set twice would vanish
  Line(100, 100, 140, 110); // x major: three rows
  for (int dy = -1; dy <= 1; ++dy) EXPECT_EQ(At(100, 100 + dy), 15);
  EXPECT_EQ(At(99, 100), 0);
  EXPECT_EQ(At(100, 102), 0);
  Line(300, 100, 310, 140); // y major: three columns
  for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(At(310 + dx, 140), 15);
  EXPECT_EQ(At(310, 141), 0);
  EXPECT_EQ(At(312, 140), 0);
  EXPECT_EQ(CountColor(15), 3 * 41 + 3 * 41);
}

TEST_F(Graph, XorRectangleSetsEachPixelOnce) {
  for (int thickness : {NormWidth, ThickWidth}) {
    for (int h : {0, 1, 2, 3, 30}) {
      SCOPED_TRACE(testing::Message() << "thickness " << thickness << " height " << h);
      InitGraph();
      SetWriteMode(XORPut);
      SetLineStyle(SolidLn, 0, thickness);
      Rectangle(40, 50, 10, 50 + h); // corners in any order
      const int half = thickness == ThickWidth ? 1 : 0;
      const int outerW = 31 + 2 * half, outerH = h + 1 + 2 * half;
      const int innerW = std::max(0, 31 - 2 - 2 * half), innerH = std::max(0, h + 1 - 2 - 2 * half);
      EXPECT_EQ(CountColor(15), outerW * outerH - innerW * innerH);
      EXPECT_EQ(At(10 - half, 50 - half), 15);
      EXPECT_EQ(At(40 + half, 50 + h + half), 15);
      Rectangle(40, 50, 10, 50 + h);
      EXPECT_EQ(CountColor(0), ScreenWidth * ScreenHeight);
    }
  }
}

TEST_F(Graph, LineWithHugeCoordinatesDrawsItsVisiblePart) {
  Line(INT_MIN / 2, 10, INT_MAX / 2, 10);
  for (int x = 0; x < ScreenWidth; ++x) ASSERT_EQ(At(x, 10), 15) << x;
  Line(-1000000000, -1000000000, 1000000000, 1000000000);
  for (int i = 0; i < ScreenHeight; ++i) ASSERT_EQ(At(i, i), 15) << i;
  EXPECT_EQ(CountColor(15), ScreenWidth + ScreenHeight - 1);
}

TEST_F(Graph, ExtremeArgumentsAreHarmless) {
  MoveTo(10, 10);
  LineRel(INT_MAX, 0); // the position saturates
  EXPECT_EQ(GetX(), INT_MAX);
  EXPECT_EQ(At(639, 10), 15);
  LineRel(INT_MIN, 0);
  LineRel(INT_MIN, 0);
  EXPECT_EQ(GetX(), INT_MIN);
  const std::vector<uint8_t> drawn = Screen();
  Circle(320, 240, INT_MAX);
  PieSlice(320, 240, INT_MIN, INT_MAX, INT_MAX);
  Circle(320, 240, INT_MIN);
  PieSlice(320, 240, 0, 360, INT_MIN);
  Circle(INT_MAX, INT_MIN, 100);
  Bar(INT_MIN, INT_MIN, INT_MIN + 5, INT_MIN + 5);
  OutTextXY(INT_MAX, INT_MAX, "far away");
  EXPECT_EQ(Screen(), drawn);

  SetFillStyle(HatchFill, 3);
  SetFillStyle(99, 4); // refused
  SetLineStyle(DashedLn, 0, NormWidth);
  SetLineStyle(-1, 0, NormWidth);
  FillSettingsType fs;
  GetFillSettings(fs);
  LineSettingsType ls;
  GetLineSettings(ls);
  EXPECT_TRUE(fs.Pattern == HatchFill && fs.Color == 3);
  EXPECT_TRUE(ls.LineStyle == DashedLn && ls.Pattern == 0xF8F8);
  SetTextStyle(DefaultFont, HorizDir, 1000);
  EXPECT_EQ(TextHeight("A"), 80);
}

TEST_F(Graph, ClippingKeepsEveryPrimitiveInsideTheViewport) {
  Image block;
  const auto makeBlock = [&] {
    SetFillStyle(SolidFill, 12);
    Bar(0, 0, 69, 39);
    GetImage(0, 0, 69, 39, block);
    ClearDevice();
  };
  const struct {
    const char *name;
    std::function<void(int, int)> draw; // at an offset from the viewport's middle
  } primitives[] = {
      {"line", [](int ox, int oy) { Line(ox + 10, oy + 20, ox + 90, oy + 60); }},
      {"thick line",
       [](int ox, int oy) {
         SetLineStyle(SolidLn, 0, ThickWidth);
         Line(ox + 90, oy + 20, ox + 10, oy + 60);
       }},
      {"rectangle", [](int ox, int oy) { Rectangle(ox + 20, oy + 10, ox + 80, oy + 70); }},
      {"bar", [](int ox, int oy) { Bar(ox + 20, oy + 10, ox + 80, oy + 70); }},
      {"circle", [](int ox, int oy) { Circle(ox + 50, oy + 40, 35); }},
      {"pie slice", [](int ox, int oy) { PieSlice(ox + 50, oy + 40, 0, 360, 35); }},
      {"image", [&](int ox, int oy) { PutImage(ox + 15, oy + 20, block, CopyPut); }},
      {"text",
       [](int ox, int oy) {
         SetTextStyle(DefaultFont, HorizDir, 4);
         SetTextJustify(CenterText, CenterText);
         OutTextXY(ox + 50, oy + 40, "\xDB\xDB\xDB");
       }},
      {"script text",
       [](int ox, int oy) {
         SetTextStyle(ScriptFont, HorizDir, 4);
         SetTextJustify(CenterText, CenterText);
         OutTextXY(ox + 50, oy + 40, "Scan");
       }},
  };
  // The viewport (100, 80)-(199, 159); the shapes cross one edge each time.
  const struct {
    const char *edge;
    int ox, oy;
  } edges[] = {{"left", -60, 0}, {"right", 60, 0}, {"top", 0, -50}, {"bottom", 0, 50}};
  for (const auto &p : primitives) {
    for (const auto &e : edges) {
      for (bool clip : {true, false}) {
        SCOPED_TRACE(testing::Message()
                     << p.name << " across the " << e.edge << " edge, clip " << clip);
        InitGraph();
        makeBlock();
        SetViewPort(100, 80, 199, 159, clip);
        p.draw(e.ox, e.oy);
        int inside = 0, outside = 0;
        for (int y = 0; y < ScreenHeight; ++y) {
          for (int x = 0; x < ScreenWidth; ++x) {
            if (!At(x, y)) continue;
            const bool in = x >= 100 && x <= 199 && y >= 80 && y <= 159;
            (in ? inside : outside)++;
          }
        }
        EXPECT_GT(inside, 0);
        if (clip) {
          EXPECT_EQ(outside, 0);
        } else {
          EXPECT_GT(outside, 0);
        }
      }
    }
  }
}

TEST_F(Graph, ViewportCoordinatesAreRelative) {
  SetViewPort(200, 100, 299, 199, true);
  PutPixel(3, 4, 9);
  EXPECT_EQ(At(203, 104), 9);
  EXPECT_EQ(GetPixel(3, 4), 9);
  EXPECT_EQ(GetPixel(-300, 0), 0); // off the screen
  PutPixel(-1, 0, 9);              // outside the viewport
  EXPECT_EQ(At(199, 100), 0);
  SetViewPort(200, 100, 299, 199, false);
  PutPixel(-1, 0, 9);
  EXPECT_EQ(At(199, 100), 9);
  PutPixel(-1, 0, 0);
  SetViewPort(200, 100, 299, 199, true);
  MoveTo(10, 10);
  LineRel(5, 0);
  EXPECT_TRUE(GetX() == 15 && GetY() == 10);
  EXPECT_EQ(At(215, 110), 15);
  SetBkColor(2);
  ClearViewPort();
  EXPECT_TRUE(At(200, 100) == 2 && At(299, 199) == 2 && At(199, 100) == 0 && At(300, 199) == 0);
  EXPECT_TRUE(GetX() == 0 && GetY() == 0);
}

TEST_F(Graph, ViewportOffTheScreenIsRefused) {
  SetViewPort(10, 10, 50, 50, true);
  SetViewPort(600, 10, 700, 50, true);
  SetViewPort(30, 10, 20, 50, true);
  ViewPortType vp;
  GetViewSettings(vp);
  EXPECT_TRUE(vp.x1 == 10 && vp.y1 == 10 && vp.x2 == 50 && vp.y2 == 50);
}

// Whether a pattern sets the pixel (x, y) of the screen, drawn from the pattern's look; each
// pattern repeats every 8 pixels both ways.
bool PatternSets(int pattern, int x, int y) {
  const int across = x % 8, down = y % 8;
  const int right = (across - down + 8) % 8; // along a row whose start moves one right a row
  switch (pattern) {
  case EmptyFill: return false;
  case SolidFill: return true;
  // Bands two rows high, two rows apart.
  case LineFill: return down % 4 < 2;
  // One pixel a row, at the right end of the first row and one further left each row.
  case LtSlashFill: return (across + down) % 8 == 7;
  // "###....." moved one left each row.
  case SlashFill: return (across + down) % 8 < 3;
  // "####...." and "#.#..#.#" moved one right each row.
  case BkSlashFill: return right < 4;
  case LtBkSlashFill: return right == 0 || right == 2 || right == 5 || right == 7;
  // A grid of 4 x 4 cells; both diagonals of the tile.
  case HatchFill: return down % 4 == 0 || across % 4 == 0;
  case XHatchFill: return right == 0 || across + down == 7;
  // Pairs of pixels two apart, the odd rows moved by a pair.
  case InterleaveFill: return (across / 2 + down) % 2 == 0;
  // A dot in 8 (wide) or in 4 (close) on the even rows, every other such row moved half way.
  case WideDotFill: return down % 2 == 0 && across == down % 4 * 2;
  case CloseDotFill: return down % 2 == 0 && across % 4 == down % 4;
  }
  return false;
}

TEST_F(Graph, FillPatternsTileFromTheScreenOrigin) {
  // A pattern of the caller's own, bit 7 of byte r the leftmost pixel of row r.
  const uint8_t user[8] = {0x3C, 0x42, 0x81, 0x00, 0x11, 0x22, 0x44, 0x88};
  for (int p = EmptyFill; p <= UserFill; ++p) {
    SCOPED_TRACE(testing::Message() << "pattern " << p);
    InitGraph();
    SetViewPort(3, 5, 200, 200, true); // a viewport off the 8-pixel grid
    SetBkColor(1);
    if (p == UserFill) {
      SetFillPattern(user, 4);
    } else {
      SetFillStyle(p, 4);
    }
    SetWriteMode(XORPut); // ignored by Bar
    Bar(40, 30, 2, 1);
    for (int y = 6; y <= 35; ++y) {
      for (int x = 5; x <= 43; ++x) {
        const bool set = p == UserFill ? (user[y % 8] >> (7 - x % 8)) & 1 : PatternSets(p, x, y);
        ASSERT_EQ(At(x, y), set ? 4 : 1) << x << "," << y;
      }
    }
    EXPECT_EQ(At(4, 6), 0);
    EXPECT_EQ(At(44, 35), 0);
    EXPECT_EQ(At(43, 36), 0);
  }
}

// The first rows of each pattern as they look from the screen's top left corner.
TEST_F(Graph, FillPatternsLookAsTheirNamesSay) {
  const struct {
    int pattern;
    std::vector<std::string> rows; // '#' fill colour, '.' background
  } cases[] = {
      // Bands two rows high, two rows apart.
      {LineFill,
       {"################", "################", "................", "................",
        "################"}},
      // Slashes: each row the one before moved one left; back slashes: moved one right.
      {LtSlashFill,
       {".......#.......#", "......#.......#.", ".....#.......#..", "....#.......#..."}},
      {SlashFill, {"###.....###.....", "##.....###.....#", "#.....###.....##", ".....###.....###"}},
      {BkSlashFill,
       {"####....####....", ".####....####...", "..####....####..", "...####....####."}},
      {LtBkSlashFill,
       {"#.#..#.##.#..#.#", "##.#..#.##.#..#.", ".##.#..#.##.#..#", "#.##.#..#.##.#.."}},
      // A grid of 4 x 4 cells.
      {HatchFill,
       {"################", "#...#...#...#...", "#...#...#...#...", "#...#...#...#...",
        "################"}},
      // Both diagonals of the 8 x 8 tile, meeting in its middle.
      {XHatchFill,
       {"#......##......#", ".#....#..#....#.", "..#..#....#..#..", "...##......##...",
        "...##......##...", "..#..#....#..#.."}},
      // Pairs two apart, every other row moved by a pair.
      {InterleaveFill, {"##..##..##..##..", "..##..##..##..##", "##..##..##..##.."}},
      // Dots on every other row, every other dotted row moved half a spacing.
      {WideDotFill,
       {"#.......#.......", "................", "....#.......#...", "................",
        "#.......#......."}},
      {CloseDotFill,
       {"#...#...#...#...", "................", "..#...#...#...#.", "................",
        "#...#...#...#..."}},
  };
  for (const auto &c : cases) {
    InitGraph();
    SetBkColor(1);
    SetFillStyle(c.pattern, 4);
    Bar(0, 0, 15, 15);
    for (size_t y = 0; y < c.rows.size(); ++y) {
      std::string shown;
      for (int x = 0; x < 16; ++x) {
        const int colour = At(x, int(y));
        shown += colour == 4 ? '#' : colour == 1 ? '.' : '?';
      }
      EXPECT_EQ(shown, c.rows[y]) << "pattern " << c.pattern << ", row " << y;
    }
  }
}

TEST_F(Graph, CircleIsSymmetricWithItsExtremesOnTheRadius) {
  SetColor(10);
  Circle(100, 100, 20);
  for (int d : {-20, 20}) {
    EXPECT_EQ(At(100 + d, 100), 10);
    EXPECT_EQ(At(100, 100 + d), 10);
  }
  EXPECT_EQ(At(100, 100), 0);
  for (int y = 75; y <= 125; ++y) {
    for (int x = 75; x <= 125; ++x) {
      ASSERT_EQ(At(x, y), At(200 - x, y));
      ASSERT_EQ(At(x, y), At(x, 200 - y));
      ASSERT_EQ(At(x, y), At(100 + (y - 100), 100 + (x - 100)));
    }
  }
}

TEST_F(Graph, PieSliceFillsItsSectorAndOutlinesIt) {
  SetColor(14);
  SetFillStyle(SolidFill, 2);
  PieSlice(100, 100, 0, 90, 30); // from 3 o'clock up to 12 o'clock
  EXPECT_EQ(At(115, 85), 2);     // inside the upper right quarter
  EXPECT_EQ(At(85, 85), 0);
  EXPECT_EQ(At(115, 115), 0);
  EXPECT_EQ(At(85, 115), 0);
  for (int i = 0; i <= 30; ++i) {
    EXPECT_EQ(At(100 + i, 100), 14) << "the radius at 0 degrees";
    EXPECT_EQ(At(100, 100 - i), 14) << "the radius at 90 degrees";
  }
  EXPECT_EQ(At(121, 79), 14); // the arc at 45 degrees
  EXPECT_EQ(At(122, 78), 0);
}

TEST_F(Graph, FullPieSliceHasNoRadiiAndRadiusZeroIsOnePixel) {
  SetColor(14);
  SetFillStyle(SolidFill, 2);
  PieSlice(100, 100, 0, 360, 30);
  EXPECT_EQ(At(110, 100), 2);
  EXPECT_EQ(At(90, 110), 2);
  EXPECT_EQ(At(130, 100), 14);
  EXPECT_EQ(At(70, 100), 14);
  InitGraph();
  SetColor(5);
  PieSlice(50, 60, 10, 100, 0);
  EXPECT_EQ(At(50, 60), 5);
  EXPECT_EQ(CountColor(5), 1);
}

// A circle or pie slice and the viewport it is drawn in.
struct CircleCase {
  bool pie;
  ViewPortType view;
  int x, y, r, start, end;
  bool thick;
  int pattern;
};

std::string Describe(const CircleCase &c) {
  std::ostringstream s;
  s << (c.pie ? "PieSlice" : "Circle") << " (" << c.x << ", " << c.y << ", r " << c.r;
  if (c.pie) s << ", " << c.start << ".." << c.end << " degrees, pattern " << c.pattern;
  s << (c.thick ? ", thick" : "") << ") in the viewport (" << c.view.x1 << ", " << c.view.y1
    << ")-(" << c.view.x2 << ", " << c.view.y2 << ")" << (c.view.Clip ? " clipped" : "");
  return s.str();
}

double NormalDegrees(double a) {
  a = std::fmod(a, 360.0);
  return a < 0 ? a + 360.0 : a;
}

// A pie slice reaches from its start angle counter-clockwise over the normalised difference
// to its end angle; a non-zero difference that normalises to 0 is the whole disc.
bool InSector(const CircleCase &c, int64_t dx, int64_t dy) {
  const double start = NormalDegrees(c.start), span = NormalDegrees(double(long(c.end) - c.start));
  const bool full = long(c.end) - c.start != 0 && span == 0;
  if (!c.pie || full || (dx == 0 && dy == 0)) return true;
  double d = NormalDegrees(std::atan2(-double(dy), double(dx)) * 180.0 / M_PI - start);
  if (d > 360.0 - 1e-9) d = 0;
  return d <= span + 1e-9;
}

// Paints what the shape must leave on the screen: the midpoint circle's octant walked in full
// from (0, r), the disc's rows from it, every pixel tested on its own, and the radii of a
// partial sector drawn with Line in the shape's viewport.
void PaintExpectedCircle(const CircleCase &c, const std::vector<uint8_t> &fillPlane) {
  std::vector<std::pair<int64_t, int64_t>> octant;
  for (int64_t x = 0, y = c.r, d = 1 - c.r; x <= y; ++x) {
    octant.push_back({x, y});
    if (d < 0) {
      d += 2 * x + 3;
    } else {
      d += 2 * (x - y) + 5;
      --y;
    }
  }
  const int64_t cx = int64_t(c.x) + c.view.x1, cy = int64_t(c.y) + c.view.y1;
  const int64_t x1 = c.view.Clip ? c.view.x1 : 0, y1 = c.view.Clip ? c.view.y1 : 0;
  const int64_t x2 = c.view.Clip ? c.view.x2 : ScreenWidth - 1,
                y2 = c.view.Clip ? c.view.y2 : ScreenHeight - 1;
  const auto inClip = [&](int64_t x, int64_t y) {
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
  };
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  const auto set = [](int64_t x, int64_t y, int colour) { PutPixel(int(x), int(y), colour); };
  if (c.pie && c.r == 0) {
    if (inClip(cx, cy)) set(cx, cy, 15);
    return;
  }
  if (c.pie) {
    std::vector<int64_t> halfWidth(c.r + 1, 0);
    for (auto [a, b] : octant) {
      halfWidth[b] = std::max(halfWidth[b], a);
      halfWidth[a] = std::max(halfWidth[a], b);
    }
    for (int64_t y = y1; y <= y2; ++y) {
      for (int64_t x = x1; x <= x2; ++x) {
        const int64_t dx = x - cx, dy = y - cy;
        if (std::abs(dy) <= c.r && std::abs(dx) <= halfWidth[std::abs(dy)] && InSector(c, dx, dy))
          set(x, y, fillPlane[y * ScreenWidth + x]);
      }
    }
  }
  const int spread = c.thick ? 1 : 0;
  for (auto [a, b] : octant) {
    for (int sx : {-1, 1}) {
      for (int sy : {-1, 1}) {
        // Each point is tested against the sector before it is widened.
        for (int o = -spread; o <= spread; ++o) {
          const int64_t xa = cx + sx * a, ya = cy + sy * (b + o);
          if (inClip(xa, ya) && InSector(c, sx * a, sy * b)) set(xa, ya, 15);
          const int64_t xb = cx + sx * (b + o), yb = cy + sy * a;
          if (inClip(xb, yb) && InSector(c, sx * b, sy * a)) set(xb, yb, 15);
        }
      }
    }
  }
  const double span = NormalDegrees(double(long(c.end) - c.start));
  if (!c.pie || (long(c.end) - c.start != 0 && span == 0)) return;
  SetViewPort(c.view.x1, c.view.y1, c.view.x2, c.view.y2, c.view.Clip);
  for (double degrees : {double(c.start), c.start + span}) {
    const double a = degrees * M_PI / 180.0;
    Line(c.x, c.y, int(c.x + std::lround(c.r * std::cos(a))),
         int(c.y - std::lround(c.r * std::sin(a))));
  }
}

void SetCircleStyle(const CircleCase &c) {
  SetFillStyle(c.pie ? c.pattern : SolidFill, 2);
  SetColor(15);
  SetLineStyle(SolidLn, 0, c.thick ? ThickWidth : NormWidth);
  SetViewPort(c.view.x1, c.view.y1, c.view.x2, c.view.y2, c.view.Clip);
}

// Draws the shapes, each in its viewport, on one busy screen and compares every pixel with
// those PaintExpectedCircle paints for them. The shapes must not reach into one another's
// viewports.
void ExpectCirclesAsReckoned(const std::vector<CircleCase> &cases) {
  InitGraph();
  std::vector<uint8_t> fillPlanes[UserFill];
  for (const CircleCase &c : cases) {
    std::vector<uint8_t> &plane = fillPlanes[c.pie ? c.pattern : SolidFill];
    if (!plane.empty()) continue;
    SetFillStyle(c.pie ? c.pattern : SolidFill, 2);
    Bar(0, 0, GetMaxX(), GetMaxY());
    plane = Screen();
  }
  Background();
  const std::vector<uint8_t> before = Screen();
  for (const CircleCase &c : cases) {
    SetCircleStyle(c);
    if (c.pie) {
      PieSlice(c.x, c.y, c.start, c.end, c.r);
    } else {
      Circle(c.x, c.y, c.r);
    }
  }
  const std::vector<uint8_t> got = Screen();
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  PutImage(0, 0, ScreenImage(before), CopyPut);
  for (const CircleCase &c : cases) {
    SetCircleStyle(c);
    PaintExpectedCircle(c, fillPlanes[c.pie ? c.pattern : SolidFill]);
  }
  const std::vector<uint8_t> want = Screen();
  long differing = 0, first = -1;
  for (size_t k = 0; k < got.size(); ++k) {
    if (got[k] == want[k]) continue;
    if (first < 0) first = long(k);
    differing++;
  }
  if (differing == 0) return;
  const int fx = int(first % ScreenWidth), fy = int(first / ScreenWidth);
  std::string shape = "none";
  for (const CircleCase &c : cases)
    if (fx >= c.view.x1 && fx <= c.view.x2 && fy >= c.view.y1 && fy <= c.view.y2)
      shape = Describe(c);
  ADD_FAILURE() << differing << " pixels differ, the first at (" << fx << ", " << fy
                << ") in the viewport of " << shape;
}

TEST_F(Graph, CirclesAndPieSlicesSetThePixelsOfTheWholeMidpointCircleInTheClip) {
  const ViewPortType whole{0, 0, ScreenWidth - 1, ScreenHeight - 1, true};
  const ViewPortType small{100, 80, 299, 229, true}, unclipped{100, 80, 299, 229, false};
  const CircleCase cases[] = {
      {true, small, 50, 40, 0, 0, 360, false, SolidFill},
      {true, small, 50, 40, 1, 0, 360, false, SolidFill},
      {true, small, 50, 40, 2, 30, 300, false, SolidFill},
      {true, small, 0, 0, 3, 0, 360, true, SolidFill}, // on the viewport's corner
      {true, small, 190, 70, 50, 300, 30, false, LtSlashFill},
      {true, unclipped, 190, 70, 50, 90, 90, true, SolidFill},
      {true, whole, -5000, 100, 50, 0, 360, false, SolidFill}, // far off the screen
      {true, small, 100, 70, 999999, 0, 360, false, HatchFill},
      {true, small, 100, 70, 999999, 45, 100, false, SolidFill},
      {true, whole, -999700, 240, 999999, 0, 360, true, SolidFill}, // its right edge shows
      {true, whole, -999700, 240, 999999, -20, 20, false, SolidFill},
      {true, whole, 320, 240 + 1048476, 1048576, 0, 360, false, LtSlashFill}, // its top shows
      {true, unclipped, 320, 1048476, 1048576, 60, 120, true, SolidFill},
      {true, whole, 700000, 700000, 989949, 0, 360, false, SolidFill}, // through the corner
      {true, whole, INT_MAX, INT_MIN, 1048576, 0, 360, false, SolidFill},
      // Arcs that leave the clip across its edges, in every octant.
      {true, whole, -300, 800, 700, 0, 360, false, SolidFill},
      {true, small, 250, -90, 160, 200, 340, true, SolidFill},
      {true, small, 75, 198, 48, 0, 360, true, SolidFill},
      {true, small, -700000, 700070, 989949, 0, 360, true, SolidFill},
      {false, small, 50, 40, 0, 0, 0, true, 0},
      {false, small, 50, 40, 3, 0, 0, false, 0},
      {false, small, 190, 70, 50, 0, 0, true, 0},
      {false, whole, -999700, 240, 999999, 0, 0, false, 0},
      {false, whole, 320, 240 + 1048476, 1048576, 0, 0, true, 0},
      {false, unclipped, -700000, 1000000, 1048576, 0, 0, false, 0},
      {false, whole, 700000, 700000, 989949, 0, 0, true, 0},
      {false, whole, -300, 800, 700, 0, 0, true, 0},
      {false, small, 100, 75, 110, 0, 0, false, 0},
      {false, small, 100, 75, 110, 0, 0, true, 0},
      {false, small, -49, 75, 50, 0, 0, true, 0}, // only its widened edge inside
      {false, small, -700000, 700070, 989949, 0, 0, false, 0},
      {false, unclipped, 700100, -699900, 989949, 0, 0, true, 0},
  };
  for (const CircleCase &c : cases) {
    SCOPED_TRACE(Describe(c));
    ExpectCirclesAsReckoned({c});
  }
}

// Every start and end the Edit menu takes, against ends and starts that leave an empty, a
// narrow, a half, a wide and a whole sector, and angles beyond a turn or below zero as a
// settings file may hold them, each against the angle rule.
TEST_F(Graph, PieSlicesOfEveryAngleTheEditMenuTakesFillAsTheAngleRuleHas) {
  const int partners[] = {0, 1, 44, 45, 90, 135, 179, 180, 181, 270, 315, 359, 360};
  const int odd[] = {-1,  -90, -359, -360,    -361,    361,    405,
                     719, 720, 1085, -100000, INT_MIN, INT_MAX};
  std::vector<std::pair<int, int>> angles;
  for (int a = 0; a <= 360; ++a) {
    for (int b : partners) {
      angles.push_back({a, b});
      angles.push_back({b, a});
    }
  }
  for (int a : odd) {
    for (int b : partners) {
      angles.push_back({a, b});
      angles.push_back({b, a});
    }
    for (int b : odd) angles.push_back({a, b});
  }
  // A screen of small discs at a time, each in a clip of its own.
  constexpr int Width = 32, Height = 28, Across = ScreenWidth / Width;
  constexpr size_t PerScreen = Across * (ScreenHeight / Height);
  std::vector<CircleCase> screen;
  for (size_t i = 0; i < angles.size(); ++i) {
    const int cell = int(i % PerScreen), x1 = cell % Across * Width, y1 = cell / Across * Height;
    const ViewPortType view{x1, y1, x1 + Width - 1, y1 + Height - 1, true};
    const auto [start, end] = angles[i];
    screen.push_back({true, view, 16, 13, 3 + int(i % 12), start, end, i % 5 == 0, SolidFill});
    if (screen.size() < PerScreen && i + 1 < angles.size()) continue;
    ExpectCirclesAsReckoned(screen);
    if (HasFailure()) return;
    screen.clear();
  }
}

// Discs of every size in clips of every size, their edges through the clip.
TEST_F(Graph, PieSlicesOfRandomShapesInRandomClipsFillAsTheAngleRuleHas) {
  std::mt19937 rng(19);
  const auto uniform = [&](int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
  };
  const int64_t radiusClasses[][2] = {{0, 3}, {4, 80}, {81, 700}, {701, 5000}, {5001, 1 << 20}};
  for (int i = 0; i < 300; ++i) {
    const int x1 = int(uniform(0, ScreenWidth - 1)), y1 = int(uniform(0, ScreenHeight - 1));
    const ViewPortType view =
        i % 10 == 0 ? ViewPortType{0, 0, ScreenWidth - 1, ScreenHeight - 1, true}
                    : ViewPortType{x1, y1, int(uniform(x1, ScreenWidth - 1)),
                                   int(uniform(y1, ScreenHeight - 1)), uniform(0, 4) != 0};
    const auto &rc = radiusClasses[uniform(0, 4)];
    const int r = int(uniform(rc[0], rc[1]));
    // Extreme angles, some beyond a turn or below zero, the same at both ends, and mostly
    // those of the Edit menu.
    const int kind = int(uniform(0, 9));
    const int64_t lo = kind == 0   ? INT_MIN
                       : kind <= 3 ? -800
                                   : 0,
                  hi = kind == 0   ? INT_MAX
                       : kind <= 3 ? 800
                                   : 360;
    const int start = int(uniform(lo, hi)), end = kind == 3 ? start : int(uniform(lo, hi));
    // The centre at a distance from a pixel of the clip along one of the edges, so that the
    // edge crosses the clip however large the disc.
    const double edge = (uniform(0, 1) ? start : end) * M_PI / 180.0;
    const double along = double(uniform(0, r));
    const int64_t px = uniform(-20, view.x2 - view.x1 + 20),
                  py = uniform(-20, view.y2 - view.y1 + 20);
    const int x = int(px - std::lround(along * std::cos(edge))) + int(uniform(-2, 2));
    const int y = int(py + std::lround(along * std::sin(edge))) + int(uniform(-2, 2));
    const CircleCase c{true, view, x, y, r, start, end, uniform(0, 3) == 0, int(uniform(0, 11))};
    SCOPED_TRACE(Describe(c));
    ExpectCirclesAsReckoned({c});
    if (HasFailure()) return;
  }
}

// Pixels beside an edge as far out as large discs reach: the angle rule takes in what lies
// less than 1e-9 degrees outside an edge, and no more. The radii let the edges' lines pass
// the pixel by.
TEST_F(Graph, PieSlicesTakeInWhatLiesLessThanABillionthOfADegreeOutsideAnEdge) {
  const ViewPortType whole{0, 0, ScreenWidth - 1, ScreenHeight - 1, true};
  const struct {
    int start, end, r, dx, dy;
    bool filled;
  } cases[] = {
      {149, 200, 53465, -45781, -27508, true}, // 2.8e-10 degrees before the start
      {-211, 560, 53465, -45781, -27508, true},
      {10, 31, 53465, 45781, -27508, true},  // 2.8e-10 degrees beyond the end
      {52, 100, 14504, 8909, -11403, false}, // 2.9e-9 degrees before the start
      {0, 52, 14504, 8909, -11403, true},
      {0, 38, 14504, 11403, -8909, false}, // 2.9e-9 degrees beyond the end
      {38, 0, 14504, 11403, -8909, true},
  };
  for (const auto &k : cases) {
    const CircleCase c{true, whole, 320 - k.dx, 240 - k.dy, k.r, k.start, k.end, false, SolidFill};
    SCOPED_TRACE(Describe(c));
    InitGraph();
    SetFillStyle(SolidFill, 2);
    PieSlice(c.x, c.y, c.start, c.end, c.r);
    EXPECT_EQ(At(320, 240), k.filled ? 2 : 0);
    ExpectCirclesAsReckoned({c});
  }
}

TEST_F(Graph, GetImageStoresSizeAndPixelsAndReadsZeroOffTheScreen) {
  PutPixel(0, 0, 7);
  PutPixel(1, 1, 9);
  EXPECT_EQ(ImageSize(-1, -1, 1, 1), 4u + 9u);
  Image img;
  GetImage(1, 1, -1, -1, img);
  ASSERT_EQ(img.size(), ImageSize(-1, -1, 1, 1));
  const Image expected = {2, 0, 2, 0, 0, 0, 0, 0, 7, 0, 0, 0, 9};
  EXPECT_EQ(img, expected);
}

TEST_F(Graph, PutImageModesCombineWithTheScreen) {
  const struct {
    int mode;
    int screen, image, result;
  } cases[] = {{CopyPut, 5, 10, 10}, {XORPut, 5, 12, 9}, {OrPut, 5, 10, 15}, {AndPut, 7, 12, 4},
               {NotPut, 3, 7, 8},    {NotPut, 3, 0, 15}, {NotPut, 3, 15, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "mode " << c.mode << " screen " << c.screen << " image " << c.image);
    InitGraph();
    const Image img = {1, 0, 0, 0, uint8_t(c.image), uint8_t(c.image)};
    SetFillStyle(SolidFill, c.screen);
    Bar(0, 0, 10, 10);
    SetViewPort(5, 5, 100, 100, true);
    PutImage(1, 2, img, c.mode);
    EXPECT_EQ(At(6, 7), c.result);
    EXPECT_EQ(At(7, 7), c.result);
    EXPECT_EQ(At(8, 7), c.screen);
    EXPECT_EQ(At(6, 8), c.screen);
  }
}

TEST_F(Graph, GetAndPutImageRoundTripAndBadImagesDrawNothing) {
  Background();
  Image panel;
  GetImage(10, 20, 309, 189, panel);
  const std::vector<uint8_t> before = Screen();
  PutImage(320, 200, panel, NotPut);
  EXPECT_EQ(At(320, 200), 15 - before[20 * ScreenWidth + 10]);
  PutImage(320, 200, panel, CopyPut);
  Image same;
  GetImage(320, 200, 619, 369, same);
  EXPECT_EQ(panel, same);

  const std::vector<uint8_t> now = Screen();
  PutImage(0, 0, Image{}, CopyPut);
  PutImage(0, 0, Image{9, 0, 9, 0, 1, 2, 3}, CopyPut); // shorter than its header says
  EXPECT_EQ(Screen(), now);
  EXPECT_EQ(ImageSize(0, 0, 100000, 0), 0u);
  GetImage(0, 0, 100000, 100000, panel);
  EXPECT_TRUE(panel.empty());
}

TEST_F(Graph, DrawingSetsTheChangedFlag) {
  TakeFrameChanged();
  EXPECT_FALSE(TakeFrameChanged());
  GetPixel(1, 1);
  EXPECT_FALSE(TakeFrameChanged());
  const std::function<void()> ops[] = {
      [] { PutPixel(1, 1, 2); },
      [] { Line(0, 0, 5, 5); },
      [] { Bar(0, 0, 3, 3); },
      [] { Rectangle(0, 0, 5, 5); },
      [] { Circle(10, 10, 5); },
      [] { PieSlice(10, 10, 0, 90, 5); },
      [] { OutTextXY(0, 0, "A"); },
      [] { ClearViewPort(); },
      [] {
        PutImage(0, 0, {0, 0, 0, 0, 3}, CopyPut);
      },
  };
  for (size_t i = 0; i < std::size(ops); ++i) {
    ops[i]();
    EXPECT_TRUE(TakeFrameChanged()) << "operation " << i;
    EXPECT_FALSE(TakeFrameChanged()) << "operation " << i;
  }
}

// Every pixel that changed lies in a rectangle TakeDirtyRects reports, whichever rectangle
// the last change fell in and however many were merged.
TEST_F(Graph, DirtyRectanglesHoldEveryChangedPixel) {
  TakeDirtyRects(std::array<DirtyRect, 16>{}.data());
  // A round starts inside the bar that ended the last one.
  const std::function<void(int)> steps[] = {
      [](int k) { PutPixel(20 + k, 20, 3); },
      [](int k) { PutPixel(310, 210 + k, 4); },
      [](int k) { PutPixel(500 + 7 * k, 400, 5); }, // a rectangle of its own
      [](int k) { Line(100, 100 + k, 200, 150); },
      [](int k) { OutTextXY(400 + k, 20, "ab"); },
      [](int) { Bar(300, 200, 330, 230); },
      [](int) { Bar(10, 10, 40, 40); },
      [](int k) {
        PutPixel(60 + k, 300, 6 + k % 2);
        PutPixel(90, 320 - k, 6 + k % 2);
        PutPixel(75, 310, 6 + k % 2);
      },
  };
  std::vector<uint8_t> before = Screen();
  for (int round = 0; round < 12; round++) {
    for (const auto &step : steps) step(round);
    if (round % 3 != 2) continue;
    // Each third round the changes are taken, and the next round starts with none noted.
    std::array<DirtyRect, 16> rects{};
    const int n = TakeDirtyRects(rects.data());
    const std::vector<uint8_t> after = Screen();
    for (int y = 0; y < ScreenHeight; y++) {
      for (int x = 0; x < ScreenWidth; x++) {
        if (after[y * ScreenWidth + x] == before[y * ScreenWidth + x]) continue;
        const bool held = std::any_of(rects.begin(), rects.begin() + n, [&](const DirtyRect &r) {
          return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
        });
        ASSERT_TRUE(held) << "round " << round << ", pixel " << x << ", " << y;
      }
    }
    before = after;
    SetColor(round & 15);
  }
}

// Solid and empty bars of every width round the sizes their rows are filled in: exactly
// the bar's pixels, in the fill or the background colour.
TEST_F(Graph, SolidAndEmptyBarsCoverExactlyTheirPixels) {
  for (int pattern : {SolidFill, EmptyFill}) {
    for (int width = 1; width <= 300; width++) {
      InitGraph();
      Background();
      const std::vector<uint8_t> before = Screen();
      SetBkColor(2);
      SetFillStyle(pattern, 13);
      const int x1 = 3 + width % 5, y1 = 7;
      Bar(x1, y1, x1 + width - 1, y1 + 2);
      const int inside = pattern == SolidFill ? 13 : 2;
      const std::vector<uint8_t> after = Screen();
      int wrong = 0;
      for (int y = 0; y < 20; y++)
        for (int x = 0; x < 320; x++) {
          const bool in = x >= x1 && x < x1 + width && y >= y1 && y <= y1 + 2;
          const int k = y * ScreenWidth + x;
          wrong += after[k] != (in ? inside : before[k]);
        }
      EXPECT_EQ(wrong, 0) << "pattern " << pattern << ", width " << width;
    }
  }
}

TEST_F(Graph, PngRoundTripKeepsThePaletteIndices) {
  Background();
  for (int c = 0; c < 16; ++c) PutPixel(c, 0, c);
  const std::string dir = FreshDir("graph_png");
  ASSERT_TRUE(WritePng(dir + "/screen.png"));
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(ReadPng(dir + "/screen.png", pixels, w, h));
  EXPECT_TRUE(w == ScreenWidth && h == ScreenHeight);
  EXPECT_EQ(pixels, Screen());

  const uint8_t odd[3] = {1, 14, 7}; // an odd width packs half a byte
  ASSERT_TRUE(WritePng(dir + "/odd.png", odd, 3, 1));
  ASSERT_TRUE(ReadPng(dir + "/odd.png", pixels, w, h));
  EXPECT_EQ(pixels, std::vector<uint8_t>(odd, odd + 3));
}

// Failures are the caller's to report: the PNG library itself says nothing on standard error.
TEST_F(Graph, PngFailuresAreReported) {
  const std::string dir = FreshDir("graph_png_bad");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(WritePng(dir + "/missing/dir/screen.png"));
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  EXPECT_FALSE(ReadPng(dir + "/none.png", pixels, w, h));
  FILE *f = std::fopen((dir + "/junk.png").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("\x89PNG\r\n\x1a\n this is not a picture", f);
  std::fclose(f);
  EXPECT_FALSE(ReadPng(dir + "/junk.png", pixels, w, h));
  {
    FileSizeLimit full(100); // a full disk in the middle of the picture
    EXPECT_FALSE(WritePng(dir + "/full.png"));
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
