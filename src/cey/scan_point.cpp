// One point's acquisition: sub-scans in cycles, the outlier test, the sub-scan box, the
// least-squares option and the accumulator.
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "cey/curve_plot.h"
#include "cey/device_port.h"
#include "cey/end_of_scan.h"
#include "cey/scan_loop.h"
#include "grafik/message_windows.h"
#include "numeric/least_squares.h"
#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/runtime.h"
#include "platform/machine/scan_codes.h"
#include "platform/machine/sound_time.h"
#include "state/state.h"

namespace {

// The working storage of one point, recreated for every point. Each cycle clears its times,
// readings and sum before it measures; the Reals of its sub-scans are set before they are read.
struct PointWork {
  int n = 1;      // sub-scans per cycle
  int cycles = 1; // cycles per point
  int cyc = 0;
  int t[MaxSubscans + 1];
  int reading[MaxSubscans + 1];
  // 32 bits: 30 sub-scans near full scale do not fit 16.
  int32_t CycleSum[MaxSubscans + 1];
  glndata T, Y;
  double intercept = 0, slope = 0;
};

int CyclesPerPoint() {
  return std::clamp(st.cycle, 1, MaxSubscans);
}

void OutOfRangeWarning() {
  char key;
  if (st.DevicePresent)
    Window_(100, 150, 450, 280, 4, cp866("Сигнал возможно вне доступной области ! "), 30,
            cp866("Настрой БАЛАНС или выбери другую шкалу"), 60, cp866("Выход из программы O'K"),
            90, true, 1, key);
  else
    Window_(100, 150, 450, 280, 4, cp866("Сигнал возможно вне доступной области !"), 30,
            cp866("Настройте БАЛАНС или выберите другую шкалу"), 60,
            cp866("Выход из программы  O'K"), 90, true, 1, key);
}

// Waits and time coordinates of a sub-scan delay near the end of int stay within int.
int Bounded(double ms) {
  return static_cast<int>(std::min<double>(Round(ms), INT_MAX));
}

int SubscanWait(int k) {
  return st.Delay2 >= 0 ? st.Delay2 : Bounded(std::fabs(double(st.Delay2)) / k);
}

int SubscanTime(const PointWork &w, int k) {
  if (st.Delay2 >= 0) return k;
  return Bounded(w.t[k - 1] + std::fabs(double(st.Delay2)) / k);
}

// The point's settling wait: the main delay and the extra time the panel left for the
// first point, added without overflow.
void Settle(CurveState &cs) {
  Delay(static_cast<int>(
      std::clamp<int64_t>(int64_t(st.Delay1) + cs.ExtraDelay, INT32_MIN, INT32_MAX)));
  cs.ExtraDelay = 0;
}

// Clears the cycle; with the board, loads the point's code and lets it settle.
void RestartCycle(CurveState &cs, PointWork &w, int p) {
  std::fill(std::begin(w.t), std::end(w.t), 0);
  std::fill(std::begin(w.reading), std::end(w.reading), 0);
  w.CycleSum[w.cyc] = 0;
  if (!st.DevicePresent) return;
  WriteDAC(DACCode(p));
  Settle(cs);
}

// The sub-scans of one cycle; false when a key abandoned the point.
bool MeasureCycle(CurveState &cs, PointWork &w, int p) {
  for (int k = 1; k <= w.n; k++) {
    if (st.DevicePresent) {
      bool abandoned = false;
      w.reading[k] = ReadADC(p, abandoned);
      if (abandoned) return false;
    } else {
      w.reading[k] = DemoReading(p, k, cs.ScanDir);
    }
    w.t[k] = SubscanTime(w, k);
    if (st.ETS)
      w.CycleSum[w.cyc] += (w.reading[k] - w.reading[1]) * cs.ScanDir;
    else
      w.CycleSum[w.cyc] += w.reading[k];
    w.T[k] = w.t[k];
    w.Y[k] = w.reading[k];
    if (w.Y[k] <= 0) {
      OutOfRangeWarning();
      // Backspace as the answer stops the scan, as it does between points: a dying board
      // may leave no moment outside a warning for it.
      if (KeyOf(LastScanCode(), ScanBksp)) {
        cs.ScanCode = ScanBksp;
        return false;
      }
    }
    if (w.n > 1 && k < w.n) Delay(SubscanWait(k));
  }
  return true;
}

// Steps the DAC ahead of the next point in the direction of the scan.
void LeadStep(const CurveState &cs, int p) {
  if (st.Forward_ == 0 || !st.DevicePresent) return;
  // A lead step near the end of int lies far outside the converter: no load.
  int64_t code =
      DacPolarity(int64_t(p - 1) * st.DACstep + int64_t(cs.ScanDir) * st.Forward_, st.Calc);
  if (code <= 0 || code > DacTopCode) return;
  WriteDAC(static_cast<int>(code));
  Delay(st.Delay3);
}

// Replaces readings that stray from the cycle's mean by more than |dev| per cent; true when
// dev is negative and the cycle must be measured again.
bool RejectOutliers(PointWork &w) {
  double m = double(w.CycleSum[w.cyc]) / w.n;
  double limit = std::abs(st.dev) / 100;
  const int mean = static_cast<int>(Round(m));
  bool again = false;
  for (int k = 1; k <= w.n; k++) {
    // A mean of 0 gives no relative deviation to test; the plain sum is formed all the same.
    if (m == 0 || std::abs(w.reading[k] / m - 1) < limit) continue;
    w.reading[k] = mean;
    if (st.dev < 0) {
      again = true;
      st.freq =
          Hz(-1, static_cast<int>(Trunc(10 * std::abs(std::abs(w.reading[k] / m - 1) - limit))));
    }
  }
  w.CycleSum[w.cyc] = 0;
  for (int k = 1; k <= w.n; k++) {
    w.CycleSum[w.cyc] += w.reading[k];
    w.Y[k] = w.reading[k];
  }
  return again;
}

// The sub-scan box and the rows of its plot.
constexpr int BoxLeft = 240, BoxTop = 6, BoxRight = 370, BoxBottom = 110;

// ToPixel without its calls: adding and taking away 1.5 * 2^52 rounds to the nearest integer,
// halves to even, as nearbyint does in the default rounding mode (the program keeps it), while
// |v| is far below 2^51.
int NearPixel(double v) {
  constexpr double Shift = 6755399441055744.0;
  if (!(std::fabs(v) < 1e9)) return ToPixel(v);
  return int((v + Shift) - Shift);
}

int BoxRow(double v, int lo, int span) {
  return 91 - NearPixel((v - lo) * 62 / span);
}

// Appends v >= 0 with a point before its last decimals digits, padded with blanks to width.
void AppendNumber(std::string &out, int64_t v, int decimals, int width) {
  char digits[24];
  int n = 0;
  for (; v > 0 || n <= decimals; v /= 10) {
    if (n == decimals && decimals > 0) digits[n++] = '.';
    digits[n++] = char('0' + v % 10);
  }
  if (n < width) out.append(width - n, ' ');
  while (n > 0) out.push_back(digits[--n]);
}

// The relative spread (hi - lo) / hi * 50 with two decimals, as FormatFixed writes it. The
// double's digits are those of the exact quotient of integers, worked out here, unless that
// lies on a half of the last digit or the readings are out of the usual range.
void AppendRelativeSpread(std::string &out, int hi, int lo) {
  const double relative = hi != 0 ? double(hi - lo) / hi * 50 : 0;
  if (lo < 0 || lo > hi || hi <= 0 || hi > (1 << 20)) {
    out.append(FormatFixed(relative, 4, 2));
    return;
  }
  const int64_t num = (int64_t(hi) - lo) * 5000, twice = 2 * (num % hi);
  if (twice == hi) {
    out.append(FormatFixed(relative, 4, 2));
    return;
  }
  AppendNumber(out, num / hi + (twice > hi), 2, 4);
}

// An inclusive rectangle in viewport coordinates.
struct Rect {
  int x1, y1, x2, y2;
};

// Without branches: the rectangles of a redraw meet one another at random.
bool Meets(const Rect &a, const Rect &b) {
  return (a.x1 <= b.x2) & (b.x1 <= a.x2) & (a.y1 <= b.y2) & (b.y1 <= a.y2);
}

bool Within(const Rect &a, const Rect &b) {
  return (a.x1 >= b.x1) & (a.x2 <= b.x2) & (a.y1 >= b.y1) & (a.y2 <= b.y2);
}

constexpr Rect BoxRect{BoxLeft, BoxTop, BoxRight, BoxBottom};

// The rectangle a line of text covers when drawn at (x, y) with the settings ts, in the upright
// 8 x 8 font of a box that can be changed in place.
Rect TextRect(int x, int y, const std::string &text, const TextSettingsType &ts) {
  const int w = 8 * int(text.size()), h = 8;
  const int left = ts.Horiz == LeftText ? x : ts.Horiz == RightText ? x - w + 1 : x - w / 2;
  const int top = ts.Vert == TopText ? y : ts.Vert == BottomText ? y - h + 1 : y - h / 2;
  return {left, top, left + w - 1, top + h - 1};
}

// What the box shows, from the heading lines down to the time coordinates.
struct BoxPicture {
  std::string heading[3];
  int n = 0;
  int x[MaxSubscans + 1]{}, y[MaxSubscans + 1]{};
  int lineFrom = 0, lineTo = 0; // the fitted line's rows at the box's left and right
  bool delayNote = false;
  std::string times;
  // The numbers the texts and the markers' columns are worked out from.
  int hi = 0, lo = 0;
  double timeValues[3]{};
  int t[MaxSubscans + 1]{};
};

bool SamePicture(const BoxPicture &a, const BoxPicture &b) {
  return std::equal(a.heading, a.heading + 3, b.heading) && a.n == b.n &&
         std::equal(a.x + 1, a.x + a.n + 1, b.x + 1) &&
         std::equal(a.y + 1, a.y + a.n + 1, b.y + 1) && a.lineFrom == b.lineFrom &&
         a.lineTo == b.lineTo && a.delayNote == b.delayNote && a.times == b.times;
}

// The settings the box is drawn with that a redrawable picture depends on. The write mode is
// among them: in XOR mode the line on the screen is taken away by drawing it once more.
struct BoxSettings {
  ViewPortType view{};
  int colour = 0, radius = 0, writeMode = CopyPut;
  LineSettingsType line{};
  TextSettingsType text{};
};

BoxSettings CurrentBoxSettings() {
  BoxSettings s;
  GetViewSettings(s.view);
  s.colour = GetColor();
  s.radius = st.Radius;
  s.writeMode = GetWriteMode();
  GetLineSettings(s.line);
  GetTextSettings(s.text);
  return s;
}

// Compared only between redrawable pictures, whose markers and lines look alike whatever the
// marker radius and line style.
bool SameSettings(const BoxSettings &a, const BoxSettings &b) {
  const ViewPortType &u = a.view, &v = b.view;
  const TextSettingsType &p = a.text, &q = b.text;
  return u.x1 == v.x1 && u.y1 == v.y1 && u.x2 == v.x2 && u.y2 == v.y2 && u.Clip == v.Clip &&
         a.colour == b.colour && a.writeMode == b.writeMode && p.Font == q.Font &&
         p.Direction == q.Direction && p.CharSize == q.CharSize && p.Horiz == q.Horiz &&
         p.Vert == q.Vert;
}

// The heading lines as the window centres them.
Rect HeadingRect(int line, const std::string &text) {
  static constexpr int Offset[3] = {3, 11, 19};
  TextSettingsType centred{DefaultFont, HorizDir, 1, CenterText, TopText};
  return TextRect(BoxLeft + (BoxRight - BoxLeft) / 2, BoxTop + Offset[line], text, centred);
}

const std::string &DelayNote() {
  static const std::string note = cp866("Задержка=d/k");
  return note;
}

Rect DelayNoteRect(const TextSettingsType &ts) {
  return TextRect(242, 90, DelayNote(), ts);
}

Rect TimesRect(const BoxPicture &p, const TextSettingsType &ts) {
  return TextRect(242, 100, p.times, ts);
}

constexpr int LineRight = 368; // the fitted line runs from the box's left edge to here

Rect LineRect(const BoxPicture &p) {
  return {BoxLeft, std::min(p.lineFrom, p.lineTo), LineRight, std::max(p.lineFrom, p.lineTo)};
}

// The line inside the box falls less than a column per column: its pixel in each column lies
// on the row nearest the exact line, so the columns x1..x2 hold it between the rows rounded
// down and up from the line's exact rows at x1 and x2.
Rect LineColumns(const BoxPicture &p, int x1, int x2) {
  constexpr int Across = LineRight - BoxLeft;
  const auto exact = [&](int x) {
    return p.lineFrom * Across + (x - BoxLeft) * (p.lineTo - p.lineFrom);
  };
  const auto down = [](int v) { return v >= 0 ? v / Across : -((-v + Across - 1) / Across); };
  const auto up = [&](int v) { return -down(-v); };
  const int a = exact(x1), b = exact(x2);
  return {x1, down(std::min(a, b)), x2, up(std::max(a, b))};
}

// Rectangles that hold all the line's pixels: the one round it, or where it reaches the rows
// of the box's texts (above headingsBottom or below textsTop), a few that are a few rows tall
// each, so that clearing under them leaves most characters alone.
int LinePieces(const BoxPicture &p, int headingsBottom, int textsTop, Rect (&pieces)[8]) {
  const Rect round = LineRect(p);
  const bool clear = round.y1 > headingsBottom && round.y2 < textsTop;
  const int n = clear ? 1 : std::min(8, 1 + std::abs(p.lineTo - p.lineFrom) / 4);
  constexpr int Columns = LineRight - BoxLeft + 1;
  for (int j = 0; j < n; j++)
    pieces[j] = LineColumns(p, BoxLeft + Columns * j / n, BoxLeft + Columns * (j + 1) / n - 1);
  return n;
}

// Whether a picture drawn with these settings can be changed in place: single-pixel markers
// inside the frame, thin solid lines, the 8 x 8 font upright, and everything inside the box,
// which lies inside the clip.
bool Redrawable(const BoxPicture &p, const BoxSettings &s) {
  const ViewPortType &v = s.view;
  const Rect clip = v.Clip ? Rect{0, 0, v.x2 - v.x1, v.y2 - v.y1}
                           : Rect{-v.x1, -v.y1, GetMaxX() - v.x1, GetMaxY() - v.y1};
  if (s.radius != 0 || s.line.Pattern != 0xFFFF || s.line.Thickness != NormWidth ||
      s.text.Font != DefaultFont || s.text.Direction != HorizDir || s.text.CharSize != 1 ||
      !Within(BoxRect, clip))
    return false;
  const Rect inside{BoxLeft + 1, BoxTop + 1, BoxRight - 1, BoxBottom - 1};
  // The rectangle round the markers, which ends its loops without a test per marker.
  Rect markers{p.x[1], p.y[1], p.x[1], p.y[1]};
  for (int k = 2; k <= p.n; k++)
    markers = {std::min(markers.x1, p.x[k]), std::min(markers.y1, p.y[k]),
               std::max(markers.x2, p.x[k]), std::max(markers.y2, p.y[k])};
  if (p.n > 0 && !Within(markers, inside)) return false;
  for (int line = 0; line < 3; line++)
    if (!Within(HeadingRect(line, p.heading[line]), BoxRect)) return false;
  return Within(LineRect(p), BoxRect) && Within(TimesRect(p, s.text), BoxRect) &&
         (!p.delayNote || Within(DelayNoteRect(s.text), BoxRect));
}

// The box as the last point left it, and the picture the next point builds in place, which
// then takes its turn as the one shown.
struct BoxOnScreen {
  BoxPicture pictures[2];
  int shown = 0;
  BoxSettings settings;
  bool redrawable = false;

  const BoxPicture &Shown() const { return pictures[shown]; }
  BoxPicture &Next() { return pictures[1 - shown]; }
};
BoxOnScreen shownBox;

// The markers are clipped to the box: one larger than the box would paint the plot over.
void DrawMarkers(const BoxPicture &p) {
  ViewPortType v;
  GetViewSettings(v);
  int x1 = v.x1 + BoxLeft, y1 = v.y1 + BoxTop, x2 = v.x1 + BoxRight, y2 = v.y1 + BoxBottom;
  if (v.Clip) {
    x1 = std::max(x1, v.x1);
    y1 = std::max(y1, v.y1);
    x2 = std::min(x2, v.x2);
    y2 = std::min(y2, v.y2);
  }
  if (x1 > x2 || y1 > y2) return; // the box lies outside the clip
  SetViewPort(x1, y1, x2, y2, true);
  const int dx = v.x1 - x1, dy = v.y1 - y1;
  for (int k = 1; k <= p.n; k++) {
    PieSlice(p.x[k] + dx, p.y[k] + dy, st.BeginAngle, st.EndAngle, st.Radius);
    PutPixel(p.x[k] + dx, p.y[k] + dy, 15);
  }
  SetViewPort(v.x1, v.y1, v.x2, v.y2, v.Clip);
}

void DrawWholeBox(const BoxPicture &p) {
  char key;
  Window_(BoxLeft, BoxTop, BoxRight, BoxBottom, 0, p.heading[0], 3, p.heading[1], 11, p.heading[2],
          19, false, 0, key);
  DrawMarkers(p);
  MoveTo(BoxLeft, p.lineFrom);
  LineTo(LineRight, p.lineTo);
  if (p.delayNote) OutTextXY(242, 90, DelayNote());
  OutTextXY(242, 100, p.times);
}

// The box's own background under r (inside the box): black, with the white frame on its edge.
void PaintBoxBackground(const Rect &r) {
  SetFillStyle(SolidFill, 0);
  Bar(r.x1, r.y1, r.x2, r.y2);
  if (r.x1 != BoxLeft && r.x2 != BoxRight && r.y1 != BoxTop && r.y2 != BoxBottom) return;
  SetFillStyle(SolidFill, 15);
  if (r.x1 == BoxLeft) Bar(BoxLeft, r.y1, BoxLeft, r.y2);
  if (r.x2 == BoxRight) Bar(BoxRight, r.y1, BoxRight, r.y2);
  if (r.y1 == BoxTop) Bar(r.x1, BoxTop, r.x2, BoxTop);
  if (r.y2 == BoxBottom) Bar(r.x1, BoxBottom, r.x2, BoxBottom);
}

// What a redraw has painted over where the box's texts lie: only the rows of the heading lines
// and of the texts below the plot can need a text drawn again. With the rectangle round them
// all, which most tests need go no further than.
struct Painted {
  Painted(int headingsBottom, int textsTop) : headingsBottom(headingsBottom), textsTop(textsTop) {}

  int headingsBottom, textsTop;
  Rect rects[2 * MaxSubscans + 8 + 3]; // markers old and new, the old line, old headings
  int count = 0;
  Rect all{BoxRight, BoxBottom, BoxLeft, BoxTop};

  Rect Add(const Rect &r) {
    if (r.y1 > headingsBottom && r.y2 < textsTop) return r;
    all = {std::min(all.x1, r.x1), std::min(all.y1, r.y1), std::max(all.x2, r.x2),
           std::max(all.y2, r.y2)};
    return rects[count++] = r;
  }
  bool Meet(const Rect &r) const {
    if (!Meets(all, r)) return false;
    bool met = false;
    for (int k = 0; k < count; k++) met |= Meets(rects[k], r);
    return met;
  }
};

bool SameMarker(const BoxPicture &a, const BoxPicture &b, int k) {
  return (k <= a.n) & (k <= b.n) & (a.x[k] == b.x[k]) & (a.y[k] == b.y[k]);
}

// The heading characters that changed, and those with a pixel painted over, drawn again in
// whole cells on the box's black, from the first to the last in one run: a character drawn
// again over itself changes nothing, and the markers and the line are drawn over the headings
// afterwards. A heading whose length changed goes first.
void RedrawHeadings(const BoxPicture &old, const BoxPicture &now, const BoxSettings &s,
                    Painted &painted) {
  SetTextJustify(LeftText, TopText);
  for (int line = 0; line < 3; line++) {
    const std::string &was = old.heading[line], &is = now.heading[line];
    const Rect r = HeadingRect(line, is);
    const int n = int(is.size()); // the heading lies in the box: at most 16 characters
    uint32_t chars = 0;
    if (was.size() != is.size()) {
      PaintBoxBackground(painted.Add(HeadingRect(line, was)));
      chars = (1u << n) - 1;
    } else {
      // Without a branch on each: digits change at random.
      for (int k = 0; k < n; k++) chars |= uint32_t(was[k] != is[k]) << k;
    }
    for (int k = 0; k < (Meets(painted.all, r) ? painted.count : 0); k++) {
      const Rect &c = painted.rects[k];
      // The characters from first to last, or none; without a branch, as rectangles meet the
      // heading at random.
      const int first = (std::max(c.x1, r.x1) - r.x1) >> 3,
                last = (std::min(c.x2, r.x2) - r.x1) >> 3;
      const uint32_t span = (2u << std::clamp(last, 0, 30)) - (1u << std::clamp(first, 0, 30));
      chars |= span & (0u - uint32_t(Meets(c, r)));
    }
    if (chars == 0) continue;
    const int j = std::countr_zero(chars), run = 32 - std::countl_zero(chars) - j;
    OutTextXYOpaque(r.x1 + 8 * j, r.y1, is.substr(j, run), 0);
  }
  SetTextJustify(s.text.Horiz, s.text.Vert);
}

// Turns the old picture into the new one in the order of a whole redraw, so that the same
// pixels result: the old line goes, then the markers that moved and the heading characters
// that changed; the characters painted over are drawn again, then every marker, the new line,
// and the texts below the plot where anything was painted over them. In XOR mode the old line
// goes by being drawn once more, which gives back every pixel under it but those of the texts
// drawn over it; in copy mode the background comes back under it.
void RedrawChangedParts(const BoxPicture &old, const BoxPicture &now, const BoxSettings &s) {
  const Rect times = TimesRect(now, s.text), note = DelayNoteRect(s.text);
  Painted painted{HeadingRect(2, now.heading[2]).y2,
                  now.delayNote ? std::min(times.y1, note.y1) : times.y1};
  const auto meetsTexts = [&](const Rect &r) {
    return Meets(r, times) || (now.delayNote && Meets(r, note));
  };
  FillSettingsType fill;
  GetFillSettings(fill);
  Rect pieces[8];
  int oldPieces = 0;
  bool textsMet = meetsTexts(LineRect(now));
  if (s.writeMode == XORPut) {
    MoveTo(BoxLeft, old.lineFrom);
    LineTo(LineRight, old.lineTo);
    textsMet |= meetsTexts(LineRect(old));
  } else {
    oldPieces = LinePieces(old, painted.headingsBottom, painted.textsTop, pieces);
    for (int j = 0; j < oldPieces; j++) PaintBoxBackground(painted.Add(pieces[j]));
  }
  // A marker that moved goes, unless it lay where the old line's background came back.
  int goneX[MaxSubscans], goneY[MaxSubscans], gone = 0;
  for (int k = 1; k <= old.n; k++) {
    const Rect marker{old.x[k], old.y[k], old.x[k], old.y[k]};
    bool cleared = false;
    for (int j = 0; j < oldPieces; j++) cleared |= Within(marker, pieces[j]);
    if (cleared || SameMarker(old, now, k)) continue;
    goneX[gone] = old.x[k];
    goneY[gone++] = old.y[k];
    painted.Add(marker);
  }
  PutPixels(goneX, goneY, gone, 0);
  RedrawHeadings(old, now, s, painted);
  SetFillStyle(fill.Pattern, fill.Color);
  // A marker of radius 0 is its pixel, which the white dot covers; one that stayed may have
  // been cleared with the old line or a heading character.
  PutPixels(now.x + 1, now.y + 1, now.n, 15);
  for (int k = 1; k <= now.n; k++) painted.Add({now.x[k], now.y[k], now.x[k], now.y[k]});
  MoveTo(BoxLeft, now.lineFrom);
  LineTo(LineRight, now.lineTo);
  if (!textsMet && !painted.Meet(times) && !(now.delayNote && painted.Meet(note))) return;
  if (now.delayNote) OutTextXY(242, 90, DelayNote());
  OutTextXY(242, 100, now.times);
}

// The heading lines and the time coordinates. The box is drawn at every point: its texts are
// written again only when their numbers differ from those of the box on the screen.
void BoxTexts(BoxPicture &p, int hi, int lo, const double (&times)[3]) {
  static const std::string title = cp866("Погрешности:"), relativeLabel = cp866("относит. "),
                           absoluteLabel = cp866("абсолютная ");
  const BoxPicture &shown = shownBox.Shown();
  const bool first = shown.n == 0;
  p.hi = hi;
  p.lo = lo;
  std::copy(times, times + 3, p.timeValues);
  p.heading[0] = title;
  if (!first && hi == shown.hi && lo == shown.lo) {
    p.heading[1] = shown.heading[1];
    p.heading[2] = shown.heading[2];
  } else {
    // Built in place: they change at nearly every point.
    p.heading[1].assign(relativeLabel);
    AppendRelativeSpread(p.heading[1], hi, lo);
    p.heading[1].push_back('%');
    p.heading[2].assign(absoluteLabel);
    if (hi >= lo)
      AppendNumber(p.heading[2], int64_t(hi) - lo, 0, 3);
    else
      p.heading[2].append(FormatInt(hi - lo, 3));
  }
  if (!first && std::equal(times, times + 3, shown.timeValues))
    p.times = shown.times;
  else
    p.times = FormatFixed(times[0], 1, 0) + "    " + FormatFixed(times[1], 3, 0) + "    " +
              FormatFixed(times[2], 3, 0);
}

// The sub-scans of the last cycle against their time coordinates, with the fitted line. The
// box is drawn whole when anything else may have drawn into it since the last point, or when
// the settings it is drawn with changed; otherwise only what changed in it is drawn again.
void SubscanWindow(PointWork &w) {
  int hi = -32760, lo = 32766;
  for (int k = 1; k <= w.n; k++) {
    hi = std::max(hi, w.reading[k]);
    if (w.reading[k] != 0) lo = std::min(lo, w.reading[k]);
  }
  int span = hi == lo ? hi / 2 : hi - lo;
  if (span == 0) span = 1; // one count on every sub-scan: keep the box's scale finite
  int tn = w.t[w.n];
  fit(w.T, w.Y, w.n, w.intercept, w.slope); // the sub-scans' times and readings as Reals

  BoxPicture &p = shownBox.Next();
  const double times[3] = {w.T[1], w.T[w.n / 2], w.T[w.n]};
  BoxTexts(p, hi, lo, times);
  p.n = w.n;
  std::copy(w.t + 1, w.t + w.n + 1, p.t + 1);
  // The time coordinates repeat from point to point, and so do the columns.
  const BoxPicture &shown = shownBox.Shown();
  if (shown.n == p.n && std::equal(p.t + 1, p.t + p.n + 1, shown.t + 1))
    std::copy(shown.x + 1, shown.x + p.n + 1, p.x + 1);
  else
    for (int k = 1; k <= w.n; k++) p.x[k] = BoxLeft + ToPixel(double(w.t[k]) / tn * 128);
  for (int k = 1; k <= w.n; k++) p.y[k] = BoxRow(w.reading[k], lo, span);
  p.lineFrom = BoxRow(w.intercept, lo, span);
  p.lineTo = BoxRow(w.intercept + w.slope * tn, lo, span);
  p.delayNote = st.Delay2 < 0;

  const BoxSettings s = CurrentBoxSettings();
  const bool redrawable = Redrawable(p, s);
  const bool inPlace = redrawable && shownBox.redrawable && !WatchedRectDrawn() &&
                       SameSettings(s, shownBox.settings) && p.delayNote == shown.delayNote &&
                       p.times == shown.times;
  if (!inPlace) {
    DrawWholeBox(p);
  } else if (!SamePicture(p, shown)) {
    RedrawChangedParts(shown, p, s);
  } else {
    MoveTo(LineRight, p.lineTo); // where drawing the line leaves the current position
  }
  shownBox.shown = 1 - shownBox.shown;
  shownBox.settings = s;
  shownBox.redrawable = redrawable;
  WatchRect(BoxLeft, BoxTop, BoxRight, BoxBottom);
}

// The cycle's value from the straight line through its sub-scans.
void LeastSquares(const CurveState &cs, PointWork &w) {
  fit(w.T, w.Y, w.n, w.intercept, w.slope);
  double tn = w.T[w.n];
  double v = st.ETS ? cs.ScanDir * w.slope * tn : w.intercept + w.slope * tn;
  w.CycleSum[w.cyc] = static_cast<int32_t>(Round(v) * w.n);
}

void Accumulate(int p, const PointWork &w) {
  int32_t total = 0;
  for (int k = 1; k <= w.cycles; k++) total += w.CycleSum[k];
  st.c[p].i = static_cast<int>(Round(double(total) / w.cycles));
  double value = ScanValue(st.c[p].i);
  if (st.OscilloBool) {
    (*st.Ar)[p] = value;
    st.c[p].y = value;
    return;
  }
  (*st.Ar)[p] += value;
  st.c[p].y = ShownOrdinate(p);
}

} // namespace

int SubscansPerPoint() {
  return std::clamp(st.NumberPerPoint, 1, MaxSubscans);
}

double ScanValue(int count) {
  return count / (SubscansPerPoint() * 1024.0);
}

double ShownOrdinate(int p) {
  return (*st.Ar)[p] * st.Scale / ScansCounted();
}

bool ScanPoint(CurveState &cs, int p) {
  PointWork w;
  w.n = SubscansPerPoint();
  w.cycles = CyclesPerPoint();
  while (w.cyc < w.cycles) {
    w.cyc++;
    for (;;) {
      RestartCycle(cs, w, p);
      if (!MeasureCycle(cs, w, p)) return false; // Backspace while it was read: nothing stored
      LeadStep(cs, p);
      if (st.dev == 0 || !RejectOutliers(w)) break;
      if (st.Alarm) Beep(st.freq, 10);
      if (KeyPressed()) break; // a waiting key accepts the corrected readings
    }
    if (w.n > 1 && st.Subscanwin) SubscanWindow(w);
    if (st.LeastSqrBool) LeastSquares(cs, w);
  }
  Accumulate(p, w);
  if (!st.DevicePresent) Settle(cs);
  return true;
}
