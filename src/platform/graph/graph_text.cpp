// Text in the 8 x 8 bitmap font and the stroked script font, horizontal or rotated.
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

#include "platform/graph/fonts.h"
#include "platform/internal/graph_internal.h"

namespace {

bool Stroked() {
  return gSet.text.Font == ScriptFont;
}

// Pixels per font unit: at size 1 the cell spans 25 pixels (26 rows, the width of the tip
// strip); each size adds half of that.
double StrokeScale(int size) {
  return 25.0 / (StrokeBottom - StrokeTop) * (size + 1) / 2;
}

// From the top line to the lowest descender, both lines included.
int StrokeCellHeight(int size) {
  return int(std::lround((StrokeBottom - StrokeTop) * StrokeScale(size))) + 1;
}

// Characters without a glyph take the room of a blank.
int StrokeAdvance(uint8_t ch) {
  const StrokeGlyph *g = ScriptGlyph(ch);
  if (!g) g = ScriptGlyph(' ');
  return g ? g->right - g->left : 0;
}

int64_t StrokeUnits(const std::string &text) {
  int64_t units = 0;
  for (unsigned char ch : text) units += StrokeAdvance(ch);
  return units;
}

int64_t Width(const std::string &text) {
  const int size = gSet.text.CharSize;
  if (Stroked()) return std::llround(double(StrokeUnits(text)) * StrokeScale(size));
  return int64_t(8) * size * int64_t(text.size());
}

int64_t Height() {
  return Stroked() ? StrokeCellHeight(gSet.text.CharSize) : 8 * gSet.text.CharSize;
}

// The text box on the screen. u runs along the text, v across it: for horizontal text u
// goes right and v down; for vertical text u goes up from the bottom row and v right.
struct TextFrame {
  int64_t left, top, length;
  bool vertical;

  int64_t X(int64_t u, int64_t v) const { return vertical ? left + v : left + u; }
  int64_t Y(int64_t u, int64_t v) const { return vertical ? top + length - 1 - u : top + v; }
};

// Justification refers to the screen axes whatever the direction.
int64_t Justify(int64_t pos, int64_t extent, bool atStart, bool atEnd) {
  if (atStart) return pos;
  if (atEnd) return pos - extent + 1;
  return pos - extent / 2;
}

TextFrame Place(int x, int y, int64_t length, int64_t height) {
  const TextSettingsType &t = gSet.text;
  const bool vertical = t.Direction == VertDir;
  const int64_t boxW = vertical ? height : length, boxH = vertical ? length : height;
  const int64_t left =
      Justify(int64_t(x) + gSet.view.x1, boxW, t.Horiz == LeftText, t.Horiz == RightText);
  const int64_t top =
      Justify(int64_t(y) + gSet.view.y1, boxH, t.Vert == TopText, t.Vert == BottomText);
  return {left, top, length, vertical};
}

// A rectangle of the screen, inclusive.
struct Block {
  int64_t x1, y1, x2, y2;
};

// The screen block of the frame's square (u, v)..(u + n - 1, v + n - 1), in either direction.
Block FrameSquare(const TextFrame &f, int64_t u, int64_t v, int64_t n) {
  const int64_t xa = f.X(u, v), ya = f.Y(u, v);
  const int64_t xb = f.X(u + n - 1, v + n - 1), yb = f.Y(u + n - 1, v + n - 1);
  return {std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb)};
}

Block Clipped(Block b, const ClipRect &clip) {
  return {std::max<int64_t>(b.x1, clip.x1), std::max<int64_t>(b.y1, clip.y1),
          std::min<int64_t>(b.x2, clip.x2), std::min<int64_t>(b.y2, clip.y2)};
}

bool Empty(const Block &b) {
  return b.x1 > b.x2 || b.y1 > b.y2;
}

// Each font pixel is a square of size x size screen pixels. A glyph wholly inside the clip
// is written through framebuffer indices; one that straddles its edge pixel by pixel.
void DrawBitmapText(const TextFrame &f, const std::string &text, const ClipRect &clip) {
  const int n = gSet.text.CharSize;
  const uint8_t color = uint8_t(gSet.color);
  uint8_t *const base = &gScreen[0][0];
  const int64_t du = f.vertical ? -ScreenWidth : 1, dv = f.vertical ? 1 : ScreenWidth;
  int64_t u0 = 0;
  for (unsigned char ch : text) {
    const Block cell = FrameSquare(f, u0, 0, 8 * n);
    const Block visible = Clipped(cell, clip);
    if (!Empty(visible)) {
      const bool whole = visible.x1 == cell.x1 && visible.y1 == cell.y1 && visible.x2 == cell.x2 &&
                         visible.y2 == cell.y2;
      const int64_t origin = f.Y(u0, 0) * ScreenWidth + f.X(u0, 0);
      const uint8_t *rows = BitmapGlyph(ch);
      for (int r = 0; r < 8; ++r) {
        for (unsigned bits = rows[r]; bits; bits &= bits - 1) {
          const int64_t uc = (7 - std::countr_zero(bits)) * n, vr = r * n;
          if (whole) {
            for (int64_t v = vr; v < vr + n; ++v) {
              for (int64_t u = uc; u < uc + n; ++u) base[origin + u * du + v * dv] = color;
            }
            continue;
          }
          for (int64_t v = vr; v < vr + n; ++v) {
            for (int64_t u = u0 + uc; u < u0 + uc + n; ++u) {
              if (Inside(clip, f.X(u, v), f.Y(u, v))) gScreen[f.Y(u, v)][f.X(u, v)] = color;
            }
          }
        }
      }
    }
    u0 += 8 * n;
  }
}

// Halves away from zero, as llround, without the library call.
int64_t Nearest(double x) {
  return x < 0 ? -int64_t(0.5 - x) : int64_t(x + 0.5);
}

void DrawStrokedText(const TextFrame &f, const std::string &text, const ClipRect &clip) {
  const double s = StrokeScale(gSet.text.CharSize);
  const Pen pen{uint8_t(gSet.color), false, 0xFFFF, false};
  int64_t penUnits = 0;
  for (unsigned char ch : text) {
    if (const StrokeGlyph *g = ScriptGlyph(ch)) {
      for (const auto &stroke : g->strokes) {
        int64_t px = 0, py = 0;
        for (size_t k = 0; k < stroke.size(); ++k) {
          const int64_t u = Nearest(double(penUnits + stroke[k].x - g->left) * s);
          const int64_t v = Nearest(double(stroke[k].y - StrokeTop) * s);
          const int64_t x = f.X(u, v), y = f.Y(u, v);
          if (k > 0) {
            DrawLineAbs(px, py, x, y, pen, clip);
          } else if (stroke.size() == 1) {
            DrawLineAbs(x, y, x, y, pen, clip);
          }
          px = x;
          py = y;
        }
      }
    }
    penUnits += StrokeAdvance(ch);
  }
}

} // namespace

void SetTextStyle(int font, int direction, int size) {
  gSet.text.Font = font == ScriptFont ? ScriptFont : DefaultFont;
  gSet.text.Direction = direction == VertDir ? VertDir : HorizDir;
  gSet.text.CharSize = std::clamp(size, 1, 10);
}

void SetTextJustify(int horiz, int vert) {
  gSet.text.Horiz = std::clamp(horiz, int(LeftText), int(RightText));
  gSet.text.Vert = std::clamp(vert, int(BottomText), int(TopText));
}

void GetTextSettings(TextSettingsType &ts) {
  ts = gSet.text;
}

void OutTextXY(int x, int y, const std::string &text) {
  if (text.empty()) return;
  const TextFrame f = Place(x, y, Width(text), Height());
  const ClipRect clip = DrawClip();
  if (Stroked()) {
    DrawStrokedText(f, text, clip);
  } else {
    DrawBitmapText(f, text, clip);
  }
  // Script strokes may reach a little beyond their cell.
  const int64_t across = Height(), margin = Stroked() ? across / 2 : 0;
  const int64_t w = f.vertical ? across : f.length, h = f.vertical ? f.length : across;
  MarkDirty(f.left - margin, f.top - margin, f.left + w - 1 + margin, f.top + h - 1 + margin);
}

// Only left-justified horizontal text moves the current position.
void OutText(const std::string &text) {
  OutTextXY(gSet.cpX, gSet.cpY, text);
  if (gSet.text.Direction == HorizDir && gSet.text.Horiz == LeftText) {
    gSet.cpX = int(std::clamp<int64_t>(gSet.cpX + Width(text), INT_MIN, INT_MAX));
  }
}

int TextWidth(const std::string &text) {
  return int(std::min<int64_t>(Width(text), INT_MAX));
}

int TextHeight(const std::string &) {
  return int(Height());
}

int RegisterScriptFont() {
  return LoadScriptFont() ? ScriptFont : -1;
}
