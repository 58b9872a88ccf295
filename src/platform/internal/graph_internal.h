// What the files of the graphics layer share: the framebuffer, the settings and the
// drawing primitives in absolute screen coordinates. Not for the rest of the program.
#pragma once
#include <cstdint>

#include "platform/graph/graph.h"

// An inclusive rectangle in screen coordinates; empty when x1 > x2 or y1 > y2.
struct ClipRect {
  int x1, y1, x2, y2;
};

struct GraphSettings {
  ViewPortType view{0, 0, ScreenWidth - 1, ScreenHeight - 1, true};
  int color = 15, bkColor = 0;
  int fillPattern = SolidFill, fillColor = 15;
  uint8_t userPattern[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  int lineStyle = SolidLn;
  unsigned linePattern = 0xFFFF;
  int thickness = NormWidth;
  int writeMode = CopyPut;
  TextSettingsType text{DefaultFont, HorizDir, 1, LeftText, TopText};
  int cpX = 0, cpY = 0;
};

extern uint8_t gScreen[ScreenHeight][ScreenWidth];
// Records that the pixels of an absolute rectangle (inclusive, clipped here) changed.
void MarkDirty(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
extern GraphSettings gSet;

// Where drawing may reach: the viewport when it clips, else the screen.
ClipRect DrawClip();
inline bool Inside(const ClipRect &c, int64_t x, int64_t y) {
  return x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2;
}

// How a line's pixels are set.
struct Pen {
  uint8_t color;
  bool xorMode;
  unsigned pattern; // 16 bits, bit 15 first
  bool thick;       // three pixels across the major axis
};
inline Pen CurrentPen() {
  return {uint8_t(gSet.color), gSet.writeMode == XORPut, gSet.linePattern,
          gSet.thickness == ThickWidth};
}
// One pixel that is known to be on the screen.
inline void SetPixelAbs(int64_t x, int64_t y, const Pen &pen) {
  uint8_t &p = gScreen[y][x];
  p = pen.xorMode ? uint8_t(p ^ pen.color) : pen.color;
}
// Bresenham from (x1, y1) to (x2, y2) including both ends, each pixel once.
void DrawLineAbs(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Pen &pen,
                 const ClipRect &clip);
// The colour of the fill pattern at an absolute pixel.
uint8_t FillColorAt(int x, int y);
// Fills the pixels x1..x2 of screen row y (all on the screen) with the fill pattern.
void FillSpanAbs(int y, int x1, int x2);
