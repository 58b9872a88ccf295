// How a message window must look, worked out from its layout instead of drawn by the toolkit:
// a light grey shadow three pixels to the right and below, the rectangle filled and framed in
// white, and texts of the 8 x 8 font in the ink colour over it.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graph/fonts.h"
#include "platform/graph/graph.h"
#include "support/checks.h"

// A text of the 8 x 8 font (CP866) with its first column at x and its first row at y.
struct TextAt {
  int x, y;
  std::string text;
};

struct WindowLook {
  int x1, y1, x2, y2;
  int fill, ink; // the window's colour, and the drawing colour its texts are written in
  bool shadow;
  std::vector<TextAt> texts;
};

// A line centred on the window's middle column x1 + (x2 - x1) / 2, dy below its top edge: a
// text of n characters is 8n pixels wide, so it starts 4n to the left of that column.
inline TextAt CentredLine(const WindowLook &w, int dy, const std::string &text) {
  return {w.x1 + (w.x2 - w.x1) / 2 - 4 * static_cast<int>(text.size()), w.y1 + dy, text};
}

// A window with up to three centred lines, given as (dy, text).
inline WindowLook Window(int x1, int y1, int x2, int y2, int fill, int ink, bool shadow,
                         const std::vector<std::pair<int, std::string>> &lines) {
  WindowLook w{x1, y1, x2, y2, fill, ink, shadow, {}};
  for (const auto &[dy, text] : lines) w.texts.push_back(CentredLine(w, dy, text));
  return w;
}

// Paints w into a whole screen of pixels, its coordinates counted from (ox, oy).
inline void Paint(std::vector<uint8_t> &screen, const WindowLook &w, int ox = 0, int oy = 0) {
  auto set = [&](int x, int y, int colour) {
    x += ox, y += oy;
    if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight)
      screen[y * ScreenWidth + x] = static_cast<uint8_t>(colour);
  };
  if (w.shadow)
    for (int y = w.y1 + 3; y <= w.y2 + 3; y++)
      for (int x = w.x1 + 3; x <= w.x2 + 3; x++) set(x, y, 7);
  for (int y = w.y1; y <= w.y2; y++)
    for (int x = w.x1; x <= w.x2; x++)
      set(x, y, x == w.x1 || x == w.x2 || y == w.y1 || y == w.y2 ? 15 : w.fill);
  for (const TextAt &t : w.texts)
    for (size_t i = 0; i < t.text.size(); i++) {
      const uint8_t *glyph = BitmapGlyph(static_cast<uint8_t>(t.text[i]));
      for (int row = 0; row < 8; row++)
        for (int col = 0; col < 8; col++)
          if (glyph[row] >> (7 - col) & 1)
            set(t.x + 8 * static_cast<int>(i) + col, t.y + row, w.ink);
    }
}

// Whether two whole screens agree in the rectangle (x1, y1)-(x2, y2); else how many pixels
// differ and where the first lies.
inline ::testing::AssertionResult SameIn(const std::vector<uint8_t> &actual,
                                         const std::vector<uint8_t> &expected, int x1, int y1,
                                         int x2, int y2) {
  long differing = 0;
  size_t first = 0;
  for (int y = std::max(y1, 0); y <= std::min(y2, ScreenHeight - 1); y++)
    for (int x = std::max(x1, 0); x <= std::min(x2, ScreenWidth - 1); x++) {
      size_t k = size_t(y) * ScreenWidth + x;
      if (actual[k] == expected[k]) continue;
      if (differing++ == 0) first = k;
    }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << differing << " pixels differ, the first at screen (" << first % ScreenWidth << ", "
         << first / ScreenWidth << "): colour " << int(actual[first]) << " instead of "
         << int(expected[first]);
}

// Whether the screen shows w in the current viewport, compared in the viewport's rectangle
// (x1, y1)-(x2, y2).
inline ::testing::AssertionResult ShowsWindow(const WindowLook &w, int x1, int y1, int x2, int y2) {
  ViewPortType vp;
  GetViewSettings(vp);
  std::vector<uint8_t> screen = Pixels(), expected = screen;
  Paint(expected, w, vp.x1, vp.y1);
  return SameIn(screen, expected, vp.x1 + x1, vp.y1 + y1, vp.x1 + x2, vp.y1 + y2);
}

// The same over the whole window and its shadow.
inline ::testing::AssertionResult ShowsWindow(const WindowLook &w) {
  int reach = w.shadow ? 3 : 0;
  return ShowsWindow(w, w.x1, w.y1, w.x2 + reach, w.y2 + reach);
}
