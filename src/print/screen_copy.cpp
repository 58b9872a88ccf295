// The hard copy of a rectangle of the screen on a 9-pin dot-matrix printer (ESC/P bit images).
#include "print/screen_copy.h"

#include <algorithm>

#include <cstdint>
#include <limits>
#include <vector>

#include "grafik/menu_panels.h"
#include "grafik/message_windows.h"
#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/printer.h"
#include "platform/machine/runtime.h"

namespace {

// Byte p of a colour serves the printer columns with column mod 8 = p; bit 7 - (row mod 8)
// is the dot of that row. The density grows with the colour number.
constexpr uint8_t DotPattern[16][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x00, 0x44, 0x00, 0x10, 0x00, 0x44, 0x00, 0x01},
    {0x00, 0x55, 0x00, 0x11, 0x00, 0x55, 0x00, 0x11},
    {0x00, 0x55, 0x00, 0x55, 0x00, 0x55, 0x00, 0x55},
    {0x00, 0x55, 0x22, 0x55, 0x00, 0x55, 0x22, 0x55},
    {0x88, 0x55, 0x22, 0x55, 0x88, 0x55, 0x22, 0x55},
    {0x88, 0x55, 0xAA, 0x55, 0x88, 0x55, 0xAA, 0x55},
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},
    {0xAA, 0x55, 0xEE, 0x55, 0xAA, 0x55, 0xEE, 0x55},
    {0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55, 0xEE, 0x55},
    {0xFF, 0x55, 0xEE, 0x55, 0xFF, 0x55, 0xEE, 0x55},
    {0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55},
    {0xFF, 0x77, 0xFF, 0x55, 0xFF, 0x77, 0xFF, 0x55},
    {0xFF, 0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD},
    {0xFF, 0xFF, 0xFF, 0xDD, 0xFF, 0xFF, 0xFF, 0xDD},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
};
// Pin b (0 = top) of a bit-image byte.
constexpr uint8_t PinMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
constexpr int BandRows = 24;
constexpr int Passes = 3;
constexpr char Escape = 27;
constexpr int Below = std::numeric_limits<int>::min(); // a dot row past the rectangle

// The locals of one printout.
struct Printout {
  int cols = 0; // the last printer column
  int background = 0;
  int row = 0; // the current band's first dot row
  char key = 0;
  bool stop = false;   // the channel failed
  bool cancel = false; // the user asked to stop
  bool failed = false; // a write failed since the channel was last asked
  // The screen column of each printer column and the screen row of each dot row (Below
  // past the rectangle), worked out once for the whole printout.
  std::vector<int> xs, ys;
};

// Hands bytes to the printer at once; whether they went out. A failure waits for the next
// check, as an I/O result does.
bool Send(Printout &p, const uint8_t *bytes, size_t n) {
  if (LptWrite(bytes, n) == 0) return true;
  p.failed = true;
  return false;
}

bool Send(Printout &p, std::initializer_list<uint8_t> bytes) {
  return Send(p, bytes.begin(), bytes.size());
}

bool Send(Printout &p, const std::vector<uint8_t> &bytes) {
  return Send(p, bytes.data(), bytes.size());
}

bool ChannelFailed(Printout &p) {
  bool failed = p.failed;
  p.failed = false;
  return failed;
}

// The questions' window. Its Yes / No / Cancel row reaches past the window and its shadow to
// the right, where the window puts nothing back: the area from the window to the screen's
// right edge is put back after the answer, or the rest of the printout would print a button.
constexpr int AskX1 = 110, AskY1 = 110, AskX2 = 290, AskY2 = 190;

void Ask(Printout &p, const std::string &line1, const std::string &line2) {
  Image under;
  GetImage(AskX1, AskY1, GetMaxX(), AskY2 + 5, under);
  Window_(AskX1, AskY1, AskX2, AskY2, 4, line1, 15, line2, 30, "Y / N", 45, true, 1, p.key);
  PutImage(AskX1, AskY1, under, CopyPut);
}

uint8_t BandColumn(const Printout &p, int col, int row, int pass) {
  int x = p.xs[col];
  uint8_t byte = 0;
  for (int b = 0; b < 8; b++) {
    int y = p.ys[row + pass + 3 * b];
    if (y == Below) continue;
    int t = GetPixel(x, y);
    if (t == p.background) continue;
    if (DotPattern[t & 15][col % 8] & PinMask[(3 * b + pass) % 8]) byte += PinMask[b];
  }
  return byte;
}

void PrintBand(Printout &p) {
  std::vector<uint8_t> columns(static_cast<size_t>(p.cols) + 1);
  const uint8_t nL = static_cast<uint8_t>(columns.size() % 256);
  const uint8_t nH = static_cast<uint8_t>(columns.size() / 256);
  for (int pass = 0; pass < Passes; pass++) {
    // Asked before the header, so that a cancelled printout announces no columns: the
    // printer would take whatever comes next for them.
    if (KeyPressed()) p.key = ReadWholeKey();
    if (p.key == Escape) {
      Ask(p, "Would you like", "to stop printing ?");
      if (p.key == 'y') {
        p.cancel = true;
        return;
      }
    }
    const bool announced = Send(p, {Escape, 'L', nL, nH});
    if (ChannelFailed(p)) {
      p.stop = true;
      Ask(p, "Error!!!", "Stop printing ?");
      if (p.key == 'y') {
        // A header that went out gets its columns, blank, for the same reason.
        if (announced) Send(p, std::vector<uint8_t>(columns.size(), 0));
        return;
      }
    }
    for (int col = 0; col <= p.cols; col++) columns[col] = BandColumn(p, col, p.row, pass);
    Send(p, columns);
    if (pass < Passes - 1) Send(p, {Escape, '3', 1, 10});
  }
}

} // namespace

void PrintImage(int x1, int y1, int x2, int y2, double width, double height) {
  char none = 0;
  Window_(5, 4, GetMaxX() - 10, 14, 4, "P r i n t i n g !   Press ESC to cancel...", 2, "", 0, "",
          0, false, 1, none);
  Printout p;
  // One bit image holds at most 65535 columns: a wider printout would send columns that the
  // printer reads as commands. A size from a damaged settings file may be negative.
  p.cols = static_cast<int>(std::clamp<double>(Round(width * 48), 0, 65534));
  const int rows = static_cast<int>(std::clamp<double>(Round(height * 85), 0, 1e6));
  // Printer dots per screen pixel.
  const double sx = (p.cols + 1.0) / (x2 - x1 + 1), sy = (rows + 1.0) / (y2 - y1 + 1);
  p.background = GetBkColor();
  for (int col = 0; col <= p.cols; col++) p.xs.push_back(x1 + static_cast<int>(Round(col / sx)));
  for (int r = 0; r < rows + BandRows; r++) {
    int y = y1 + static_cast<int>(Round(r / sy));
    p.ys.push_back(y > y2 ? Below : y);
  }
  while (p.row < rows) {
    PrintBand(p);
    if (p.stop) return;
    if (p.cancel) break;
    p.row += BandRows;
    Send(p, {Escape, '3', 22, 10});
  }
  Send(p, {Escape, 2});
  // The last pass is checked by no next one: a printout that did not all go out says so.
  if (ChannelFailed(p))
    Window_(110, 110, 290, 190, 4, "Error!!!", 15, "Printout incomplete", 30, "O'K", 45, true, 1,
            p.key);
}
