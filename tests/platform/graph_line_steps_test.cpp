// Where a thin solid line puts its pixels, step by step: on each step of its major axis, the
// row (or column) nearest the exact line, a half going away from the start.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graph/graph.h"
#include "support/support.h"

namespace {

struct Point {
  int x, y;
};

// The pixels of the line from (x1, y1) to (x2, y2), worked out on their own.
std::vector<Point> ExpectedSteps(int x1, int y1, int x2, int y2) {
  const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
  const int da = xMajor ? x2 - x1 : y2 - y1, db = xMajor ? y2 - y1 : x2 - x1;
  const int dmaj = std::abs(da), dmin = std::abs(db);
  const int sa = da < 0 ? -1 : 1, sb = db < 0 ? -1 : 1;
  std::vector<Point> steps;
  for (int i = 0; i <= dmaj; i++) {
    const int minor = dmaj == 0 ? 0 : (2 * i * dmin + dmaj) / (2 * dmaj);
    const int a = sa * i, b = sb * minor;
    steps.push_back(xMajor ? Point{x1 + a, y1 + b} : Point{x1 + b, y1 + a});
  }
  return steps;
}

TEST(GraphLineSteps, EachStepTakesTheNearestPixelInEveryDirectionAndMode) {
  const struct {
    int x1, y1, x2, y2;
  } lines[] = {
      {240, 40, 368, 52},  {240, 91, 368, 29},   {368, 60, 240, 61}, {100, 100, 110, 300},
      {300, 400, 290, 10}, {10, 10, 600, 470},   {600, 20, 20, 21},  {50, 50, 178, 114},
      {50, 50, 178, 115},  {300, 300, 301, 299}, {5, 5, 5, 5},       {0, 479, 639, 0},
  };
  const int colours[] = {15, 9};
  for (const auto &l : lines) {
    for (int mode : {CopyPut, XORPut}) {
      SCOPED_TRACE(testing::Message() << l.x1 << "," << l.y1 << " - " << l.x2 << "," << l.y2
                                      << (mode == XORPut ? " xor" : " copy"));
      InitGraph();
      SetWriteMode(mode);
      SetColor(colours[mode]);
      Line(l.x1, l.y1, l.x2, l.y2);
      const std::vector<Point> steps = ExpectedSteps(l.x1, l.y1, l.x2, l.y2);
      int lit = 0;
      for (int k = 0; k < ScreenWidth * ScreenHeight; k++) lit += FrameBuffer()[k] != 0;
      EXPECT_EQ(lit, int(steps.size()));
      for (const Point &p : steps)
        EXPECT_EQ(GetPixel(p.x, p.y), colours[mode]) << p.x << "," << p.y;
    }
  }
}

// Lines at random across the screen, in every direction and slope, over a hatched screen:
// each changes exactly its steps, to its colour or XORed with it, and in XOR mode the same
// line drawn again gives the screen back.
TEST(GraphLineSteps, RandomLinesChangeExactlyTheirSteps) {
  InitGraph();
  SetFillStyle(XHatchFill, 6);
  Bar(0, 0, GetMaxX(), GetMaxY());
  SetColor(11);
  srand(7);
  for (int k = 0; k < 300; k++) {
    const bool copy = k % 3 == 2;
    SetWriteMode(copy ? CopyPut : XORPut);
    const int x1 = rand() % ScreenWidth, y1 = rand() % ScreenHeight;
    const int x2 = k % 4 == 0 ? x1 + rand() % 9 - 4 : rand() % ScreenWidth;
    const int y2 = k % 4 == 1 ? y1 + rand() % 9 - 4 : rand() % ScreenHeight;
    if (x2 < 0 || x2 >= ScreenWidth || y2 < 0 || y2 >= ScreenHeight) continue;
    SCOPED_TRACE(testing::Message() << x1 << "," << y1 << " - " << x2 << "," << y2);
    const std::vector<uint8_t> before(FrameBuffer(), FrameBuffer() + ScreenWidth * ScreenHeight);
    std::vector<uint8_t> expected = before;
    for (const Point &p : ExpectedSteps(x1, y1, x2, y2)) {
      uint8_t &e = expected[p.y * ScreenWidth + p.x];
      e = copy ? 11 : e ^ 11;
    }
    Line(x1, y1, x2, y2);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), FrameBuffer()));
    if (copy) continue;
    Line(x1, y1, x2, y2);
    ASSERT_TRUE(std::equal(before.begin(), before.end(), FrameBuffer()));
  }
}

// A line that leaves the clipping viewport keeps the pixels of the same steps inside it.
TEST(GraphLineSteps, ClippedLineKeepsTheStepsInsideTheViewport) {
  const int vx1 = 100, vy1 = 80, vx2 = 300, vy2 = 200;
  const struct {
    int x1, y1, x2, y2; // screen coordinates
  } lines[] = {{20, 30, 400, 250}, {350, 90, 50, 190}, {150, 10, 210, 470}, {99, 80, 301, 81}};
  for (const auto &l : lines) {
    SCOPED_TRACE(testing::Message() << l.x1 << "," << l.y1 << " - " << l.x2 << "," << l.y2);
    InitGraph();
    SetViewPort(vx1, vy1, vx2, vy2, true);
    Line(l.x1 - vx1, l.y1 - vy1, l.x2 - vx1, l.y2 - vy1);
    SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
    int inside = 0, lit = 0;
    for (const Point &p : ExpectedSteps(l.x1, l.y1, l.x2, l.y2)) {
      if (p.x < vx1 || p.x > vx2 || p.y < vy1 || p.y > vy2) continue;
      inside++;
      EXPECT_EQ(GetPixel(p.x, p.y), 15) << p.x << "," << p.y;
    }
    for (int k = 0; k < ScreenWidth * ScreenHeight; k++) lit += FrameBuffer()[k] != 0;
    EXPECT_GT(inside, 0);
    EXPECT_EQ(lit, inside);
  }
}

} // namespace
