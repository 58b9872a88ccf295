// The framebuffer, the viewport and the drawing settings.
#include <algorithm>
#include <cstring>

#include "platform/internal/graph_internal.h"

// Holds the screen as one palette index per byte, together with the settings that drawing reads.
// Drawing calls turn viewport coordinates into screen coordinates, store pixels and report the
// touched area to MarkDirty. That feeds two independent records, a changed flag and a short list
// of rectangles, which TakeFrameChanged and TakeDirtyRects hand out and reset separately. Setters
// validate or reduce their arguments before storing them in gSet, so the drawing code can use the
// stored values directly.
uint8_t gScreen[ScreenHeight][ScreenWidth];
namespace {
bool gChanged = false;
constexpr int kMaxDirty = 16;
DirtyRect gDirty[kMaxDirty];
int gDirtyCount = 0;

DirtyRect Union(const DirtyRect &a, const DirtyRect &b) {
  return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}
} // namespace

void MarkDirty(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  DirtyRect r{int(std::max<int64_t>(x1, 0)), int(std::max<int64_t>(y1, 0)),
              int(std::min<int64_t>(x2, ScreenWidth - 1)),
              int(std::min<int64_t>(y2, ScreenHeight - 1))};
  // An area wholly off the screen ends up with its edges crossed after clamping, and is dropped
  // without setting the flag.
  if (r.x1 > r.x2 || r.y1 > r.y2) return;
  gChanged = true;
  // Many small changes become one rectangle round them all.
  if (gDirtyCount == kMaxDirty) {
    // Folding a full list into entry 0 makes room: 16 rectangles become one, and the new one may
    // then be added as the second. The union can cover pixels that did not change, but loses none
    // that did.
    for (int k = 1; k < kMaxDirty; k++) gDirty[0] = Union(gDirty[0], gDirty[k]);
    gDirtyCount = 1;
  }
  for (int k = 0; k < gDirtyCount; k++) {
    const DirtyRect &d = gDirty[k];
    // An area already inside a listed rectangle needs no entry. The reverse is not looked for, so
    // listed rectangles may overlap.
    if (r.x1 >= d.x1 && r.x2 <= d.x2 && r.y1 >= d.y1 && r.y2 <= d.y2) return;
  }
  gDirty[gDirtyCount++] = r;
}
GraphSettings gSet;

const uint32_t Palette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                              0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                              0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

void InitGraph() {
  gSet = GraphSettings{};
  std::memset(gScreen, 0, sizeof gScreen);
  MarkDirty(0, 0, ScreenWidth - 1, ScreenHeight - 1);
}

void CloseGraph() {}

int GetMaxX() {
  return ScreenWidth - 1;
}
int GetMaxY() {
  return ScreenHeight - 1;
}

ClipRect DrawClip() {
  const ViewPortType &v = gSet.view;
  // Without clipping, the viewport still shifts the origin but drawing may reach the whole screen.
  if (!v.Clip) return {0, 0, ScreenWidth - 1, ScreenHeight - 1};
  return {std::max(v.x1, 0), std::max(v.y1, 0), std::min(v.x2, ScreenWidth - 1),
          std::min(v.y2, ScreenHeight - 1)};
}

// A viewport that does not lie on the screen is refused, and the old one stays.
void SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  if (x1 < 0 || y1 < 0 || x2 >= ScreenWidth || y2 >= ScreenHeight || x1 > x2 || y1 > y2) return;
  gSet.view = {x1, y1, x2, y2, clip};
  // The current position is relative to the viewport, so it returns to the new origin.
  gSet.cpX = gSet.cpY = 0;
}

void GetViewSettings(ViewPortType &vp) {
  vp = gSet.view;
}

static void FillAbs(int x1, int y1, int x2, int y2, uint8_t c) {
  // Both ends are inclusive, hence the + 1: columns 0 to 639 are 640 bytes. Nothing is clipped
  // here, so callers must pass coordinates on the screen.
  for (int y = y1; y <= y2; ++y) std::memset(&gScreen[y][x1], c, x2 - x1 + 1);
  MarkDirty(x1, y1, x2, y2);
}

void ClearViewPort() {
  const ViewPortType &v = gSet.view;
  FillAbs(v.x1, v.y1, v.x2, v.y2, uint8_t(gSet.bkColor));
  gSet.cpX = gSet.cpY = 0;
}

void ClearDevice() {
  FillAbs(0, 0, ScreenWidth - 1, ScreenHeight - 1, uint8_t(gSet.bkColor));
  gSet.cpX = gSet.cpY = 0;
}

// Colours are palette indices; higher bits have no meaning on a 16-colour screen.
void SetColor(int c) {
  // Keeping the low four bits makes 17 colour 1 and -1 colour 15.
  gSet.color = c & 15;
}
int GetColor() {
  return gSet.color;
}
void SetBkColor(int c) {
  gSet.bkColor = c & 15;
}
int GetBkColor() {
  return gSet.bkColor;
}

// An unknown pattern or line style is refused, and the old setting stays.
void SetFillStyle(int pattern, int color) {
  if (pattern < EmptyFill || pattern > UserFill) return;
  gSet.fillPattern = pattern;
  gSet.fillColor = color & 15;
}

void SetFillPattern(const uint8_t pattern[8], int color) {
  // The eight bytes are copied, so the caller's array need not outlive the call.
  std::memcpy(gSet.userPattern, pattern, 8);
  gSet.fillPattern = UserFill;
  gSet.fillColor = color & 15;
}

void GetFillSettings(FillSettingsType &fs) {
  fs = {gSet.fillPattern, gSet.fillColor};
}

void SetLineStyle(int style, unsigned pattern, int thickness) {
  static const unsigned styles[] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};
  if (style < SolidLn || style > UserBitLn) return;
  gSet.lineStyle = style;
  // The table has entries for styles 0 to 3 only; UserBitLn is 4 and must take the caller's
  // pattern, cut to 16 bits. For the other styles that argument is ignored, so style 1 stores
  // 0xCCCC.
  gSet.linePattern = gSet.lineStyle == UserBitLn ? pattern & 0xFFFF : styles[gSet.lineStyle];
  // Any thickness other than ThickWidth counts as normal, so 2 is stored as 1.
  gSet.thickness = thickness == ThickWidth ? ThickWidth : NormWidth;
}

void GetLineSettings(LineSettingsType &ls) {
  ls = {gSet.lineStyle, gSet.linePattern, gSet.thickness};
}

void SetWriteMode(int mode) {
  // Only XORPut is kept; the other image put modes fall back to CopyPut.
  gSet.writeMode = mode == XORPut ? XORPut : CopyPut;
}

int GetWriteMode() {
  return gSet.writeMode;
}

void PutPixel(int x, int y, int c) {
  // The sum is made in 64 bits, since a large x plus the viewport's origin could overflow an int.
  const int64_t ax = int64_t(x) + gSet.view.x1, ay = int64_t(y) + gSet.view.y1;
  if (!Inside(DrawClip(), ax, ay)) return;
  gScreen[ay][ax] = uint8_t(c & 15);
  MarkDirty(ax, ay, ax, ay);
}

int GetPixel(int x, int y) {
  const int64_t ax = int64_t(x) + gSet.view.x1, ay = int64_t(y) + gSet.view.y1;
  // Reading is limited by the screen, not by the clip. Outside it the result is 0, which cannot be
  // told from a pixel of colour 0.
  if (ax < 0 || ay < 0 || ax >= ScreenWidth || ay >= ScreenHeight) return 0;
  return gScreen[ay][ax];
}

const uint8_t *FrameBuffer() {
  return &gScreen[0][0];
}

bool TakeFrameChanged() {
  const bool c = gChanged;
  gChanged = false;
  return c;
}

int TakeDirtyRects(DirtyRect out[16]) {
  int n = gDirtyCount;
  // The list never exceeds 16 entries, so out must have room for that many. The changed flag is
  // left as it was.
  std::copy(gDirty, gDirty + n, out);
  gDirtyCount = 0;
  return n;
}
