// Editing a dialog value in place, inside the menu item that shows it: text, real numbers
// with arrow-key steps, integers with limits, and the caret they blink while waiting.
#include "grafik/field_editors.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "grafik/field_labels.h"
#include "grafik/message_windows.h"
#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/runtime.h"
#include "state/state.h"

namespace {

// The caret stays hidden a little longer than it shows, and a key that is already waiting
// never brings it up.
constexpr int CaretHiddenMs = 350;
constexpr int CaretShownMs = 250;
constexpr int FieldCells = 9;
constexpr int DeleteCells = 11; // the number editor clears two cells more on Delete
constexpr size_t NumberChars = 12;
constexpr double Scales[] = {0.5, 1.5, 5, 15, 50, 150, 500, 1500, 5000, 15000, 50000, 150000};
constexpr int ScaleCount = sizeof Scales / sizeof Scales[0];
constexpr int FirstScale = 6; // 150, counted from 1
constexpr std::string_view FileNameChars = "!#$%&'()-0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                           "^_abcdefghijklmnopqrstuvwxyz~";

bool IsItem(int level, int item) {
  return level >= 1 && level <= MenuLevels && item >= 1 && item <= MenuItems;
}

// Where an editor writes inside item (level, item): text from x, the item's top edge at y.
struct Field {
  int x, y;
};

Field FieldOf(int level, int item, int col) {
  return {st.x1[level][item] + 8 * col, st.y1[level][item]};
}

void Clear(const Field &f, int cells) {
  Bar(f.x, f.y + 1, f.x + 8 * cells, f.y + 11);
}

void ClearCell(const Field &f, size_t cell) {
  int x = f.x + 8 * static_cast<int>(cell);
  Bar(x, f.y + 1, x + 8, f.y + 11);
}

void Write(const Field &f, const std::string &text) {
  OutTextXY(f.x, f.y + 2, text);
}

void CaretAfter(const Field &f, const std::string &text) {
  Cursor(f.x + 8 * static_cast<int>(text.size()), f.y + 3);
}

// Backspace: the last character goes and its cell is cleared; nothing when empty.
void EraseLast(const Field &f, std::string &text) {
  if (!text.empty()) text.pop_back();
  ClearCell(f, text.size());
}

void RefuseKey() {
  Beep(1000, 30);
}

// The text goes into a file, where a control character would break its line: a line feed
// would start a line of its own, read back as a point.
bool Printable(char key) {
  auto code = static_cast<unsigned char>(key);
  return code >= ' ' && code != 127;
}

bool Accepted(char key, const std::string &text, size_t maxlen) {
  if (maxlen == 8) return FileNameChars.find(key) != std::string_view::npos && text.size() < 8;
  return text.size() < maxlen && Printable(key);
}

// One arrow or page step of ReadInt; true when the key was one of them.
bool StepKey(uint8_t code, double step, int &scale, double &value, std::string &text) {
  bool arrow = code == kUp || code == kDown;
  if (arrow && st.ScaleBool) {
    scale += code == kUp ? 1 : -1;
    if (scale > ScaleCount) scale = 1;
    if (scale < 1) scale = ScaleCount;
    value = Scales[scale - 1];
    text = FormatFixed(value, 6, 1);
    return true;
  }
  if (arrow)
    value += code == kUp ? step : -step;
  else if (code == kPgUp || code == kPgDn)
    value += code == kPgUp ? 10 * step : -10 * step;
  else
    return false;
  text = FormatFixed(value, 3, 3);
  return true;
}

bool NumberKey(char key, const std::string &text) {
  if ((key >= '0' && key <= '9') || key == '.') return text.size() < NumberChars;
  return key == '-' && text.empty();
}

double NumberOf(const std::string &text) {
  int code;
  double v = Val(text, code);
  return code == 0 ? v : 0;
}

// Integers the settings hold: 32 bits, kept symmetric so that an absolute value still fits.
bool FitsInteger(double r) {
  return r > -2147483647.5 && r < 2147483647.5;
}

} // namespace

void Cursor(int x, int y) {
  for (;;) {
    if (KeyWait(CaretHiddenMs)) break;
    OutTextXY(x, y, "|");
    bool waiting = KeyWait(CaretShownMs);
    Bar(x, y, x + 8, y + 8);
    if (waiting) break;
  }
  Bar(x, y, x + 8, y + 8);
}

void ReadStr(int level, int item, int col, std::string text, int maxlen, std::string &result) {
  if (!IsItem(level, item)) return;
  Field f = FieldOf(level, item, col);
  std::string suffix = TakeMarker(text);
  result = text;
  Clear(f, FieldCells);
  Write(f, result);
  size_t limit = maxlen < 0 ? 0 : static_cast<size_t>(maxlen);
  for (;;) {
    CaretAfter(f, result);
    char key = ReadKey();
    if (key == 0) {
      if (static_cast<uint8_t>(ReadKey()) == kDel) {
        result.clear();
        Clear(f, FieldCells);
      } else {
        RefuseKey();
      }
      continue;
    }
    if (key == 13) break;
    if (Accepted(key, result, limit)) {
      result += key;
      Write(f, result);
    } else if (key == 8) {
      EraseLast(f, result);
    } else {
      RefuseKey();
    }
  }
  result += suffix;
}

void ReadInt(int level, int item, int col, std::string text, double step, double &value) {
  if (!IsItem(level, item)) return;
  Field f = FieldOf(level, item, col);
  int scale = FirstScale;
  bool keep = st.hint;
  bool redraw = true;
  for (;;) {
    if (redraw) {
      if (!keep) text.clear();
      Clear(f, FieldCells);
      redraw = false;
    }
    Write(f, text);
    CaretAfter(f, text);
    char key = ReadKey();
    if (key == 0) {
      uint8_t code = static_cast<uint8_t>(ReadKey());
      if (code == kDel) {
        text.clear();
        Clear(f, DeleteCells);
      } else if (StepKey(code, step, scale, value, text)) {
        keep = true;
        redraw = true;
      } else {
        RefuseKey();
      }
      continue;
    }
    if (key == 13) {
      if (!text.empty()) value = NumberOf(text);
      return;
    }
    if (NumberKey(key, text))
      text += key;
    else if (key == 8)
      EraseLast(f, text);
    else
      RefuseKey();
  }
}

void Position(int level, int item, int col, double step, int value, int width, double min,
              double max, int &result) {
  double r = value;
  ReadInt(level, item, col, FormatInt(value, width), step, r);
  bool fits = FitsInteger(r);
  long n = fits ? Round(r) : 0;
  // The rounded value is checked too, so that 0.4 cannot slip past a lower limit of 0.
  bool inside = min == max || (min < r && r <= max && min < n && n <= max);
  if (fits && inside)
    result = static_cast<int>(n);
  else
    Beep(200, 100);
}

int Magnitude(int v) {
  return v == INT_MIN ? INT_MAX : std::abs(v);
}
