// Menu items, their frames and highlight, the key loop of a menu, and the three slots that
// save the screen under a panel.
#include "grafik/menu_panels.h"

#include "grafik/field_labels.h"
#include "grafik/message_windows.h"
#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "state/state.h"

namespace {

// The tables hold MenuLevels x MenuItems rectangles; anything else is not an item.
bool IsItem(int level, int item) {
  return level >= 1 && level <= MenuLevels && item >= 1 && item <= MenuItems;
}

int TextColourFor(int colour) {
  // Black text on light grey (7), white on dark grey (8), yellow on any other fill.
  if (colour == 7) return 0;
  if (colour == 8) return 15;
  return 14;
}

// Placed from the item's right edge as stored in st, so the item's rectangle must be set first.
void DrawCheckBox(int level, int item, bool ticked) {
  int colour = GetColor();
  int x2 = st.x2[level][item], y1 = st.y1[level][item];
  SetColor(4);
  Rectangle(x2 - 14, y1 + 2, x2 - 5, y1 + 8);
  if (ticked) {
    SetColor(15);
    MoveTo(x2 - 12, y1 + 4);
    LineTo(x2 - 10, y1 + 8);
    LineTo(x2 - 4, y1 + 1);
    MoveTo(0, 0);
  }
  SetColor(colour);
}

// Items sit side by side, 8 pixels to a character cell: with a width of 10 and x0 = 0, item 2 runs
// from 80 to 157, three pixels short of item 3 at 160. The references write the rectangle into st,
// where _3DBox and inverse look it up.
void DrawBarItem(int level, int item, int x0, int y0, const std::string &text) {
  int w = st.MenuWidth[level];
  int &x1 = st.x1[level][item], &y1 = st.y1[level][item];
  int &x2 = st.x2[level][item], &y2 = st.y2[level][item];
  x1 = (item - 1) * 8 * w + x0;
  y1 = y0 - 1;
  x2 = item * 8 * w + x0 - 3;
  y2 = y0 + 12;
  Bar(x1, y1 - 1, x2, y2 + 2);
  OutTextXY(x1, y1 + 3, text);
  _3DBox(level, item, 0);
}

void DrawColumnItem(int level, int item, int x0, int y0, std::string text) {
  int w = st.MenuWidth[level];
  int &x1 = st.x1[level][item], &y1 = st.y1[level][item];
  int &x2 = st.x2[level][item], &y2 = st.y2[level][item];
  x1 = x0;
  y1 = (item - 1) * 12 + y0;
  x2 = 8 * w + x0;
  y2 = item * 12 + y0;
  Bar(x1, y1, x2, y2);
  // Cut before the text is drawn, so that the marker shows only as a check box.
  std::string marker = TakeMarker(text);
  OutTextXY(x1 + 2, y1 + 2, text);
  if (!marker.empty()) DrawCheckBox(level, item, marker == OnMarker);
}

// One panel slot: save = 1 captures the rectangle with one row more at the bottom, any
// other value puts the image back at (x1, y1) and empties the slot.
void PanelSlot(Image &slot, unsigned &size, int x1, int y1, int x2, int y2, int save) {
  if (save == 1) {
    size = ImageSize(x1, y1, x2, y2 + 1);
    GetImage(x1, y1, x2, y2 + 1, slot);
    return;
  }
  // Restoring needs only the top-left corner, so callers may pass zeros for x2 and y2.
  PutImage(x1, y1, slot, CopyPut);
  slot = Image();
}

} // namespace

void DrawMenu(int level, int item, int dir, int x0, int y0, const std::string &text, int colour) {
  if (!IsItem(level, item)) return;
  SetColor(TextColourFor(colour));
  SetFillStyle(SolidFill, colour);
  // Item 1 sets the width for its whole level and must be drawn before the others: 28 characters
  // make a column 224 pixels wide, while fewer than 12 give 10 cells.
  if (item == 1) {
    int len = static_cast<int>(text.size());
    st.MenuWidth[level] = len >= 12 ? len : 10;
  }
  st.dirM[level] = static_cast<uint8_t>(dir);
  if (dir == 0)
    DrawBarItem(level, item, x0, y0, text);
  else
    DrawColumnItem(level, item, x0, y0, text);
}

// The frame is XORed onto the screen, so a second call with the same shade erases it.
void _3DBox(int level, int item, int shade) {
  if (!IsItem(level, item)) return;
  int x1 = st.x1[level][item], y1 = st.y1[level][item];
  int x2 = st.x2[level][item], y2 = st.y2[level][item];
  SetWriteMode(XORPut);
  SetColor(8);
  Line(x1, y1, x2 - 3, y1);
  Line(x1, y1, x1, y2);
  SetColor(15 - shade);
  Line(x2, y1, x2, y2 + 2);
  Line(x1, y2 + 2, x2 - 3, y2 + 2);
  SetColor(14);
  SetWriteMode(CopyPut);
}

// Each level has one saved image, so a highlight must be turned off before another item of that
// level is turned on.
void inverse(int level, int item, bool on) {
  if (!IsItem(level, item)) return;
  int x1 = st.x1[level][item], y1 = st.y1[level][item];
  int x2 = st.x2[level][item], y2 = st.y2[level][item];
  Image &img = st.Ru[level];
  if (on) {
    _3DBox(level, item, 14);
    st.m[level] = static_cast<int>(ImageSize(x1 + 1, y1, x2 - 2, y2 - 1));
    GetImage(x1 + 1, y1, x2 - 2, y2 - 1, img);
    PutImage(x1 + 2, y1 + 2, img, NotPut);
    return;
  }
  // The shifted negative is covered first and the original place last, because the two overlap.
  // The image was taken with the frame's top edge in it, so the frame can be XORed away only
  // afterwards.
  PutImage(x1 + 2, y1 + 2, img, CopyPut);
  PutImage(x1 + 1, y1, img, CopyPut);
  img = Image();
  _3DBox(level, item, 14);
}

// Expects start to be highlighted already and returns with the highlight off; choice is 0 when the
// menu is left without a pick.
void MenuKey(int level, int count, int start, int &choice) {
  int cur = start;
  for (;;) {
    char key = ReadKey();
    inverse(level, cur, false);
    if (key == 27) {
      choice = 0;
      return;
    }
    if (key == 13 || key == 32) {
      _3DBox(level, cur, 14);
      choice = cur;
      return;
    }
    if (key == 0 || key == 8) {
      uint8_t code = static_cast<uint8_t>(ReadKey());
      // Backspace before an arrow: the arrow's own second code decides.
      if (key == 8 && code == 0) code = static_cast<uint8_t>(ReadKey());
      // Both ends wrap: with 12 items, Down on 12 goes to 1 and Up on 1 goes to 12.
      if (code == kDown) cur = cur >= count ? 1 : cur + 1;
      if (code == kUp) cur = cur <= 1 ? count : cur - 1;
      if ((code == kLeft || code == kRight) && st.intomass) {
        choice = 0;
        return;
      }
    } else {
      Beep(700, 30);
    }
    inverse(level, cur, true);
  }
}

char ReadWholeKey() {
  char key = ReadKey();
  // The second code of a special key is consumed here, or the next read would take it for a key of
  // its own.
  if (key == 0) ReadKey();
  return key;
}

void BackGround(int x1, int y1, int x2, int y2, int save) {
  PanelSlot(st.fu, st.mfu, x1, y1, x2, y2, save);
}

void BackGround1(int x1, int y1, int x2, int y2, int save) {
  PanelSlot(st.fu1, st.mfu1, x1, y1, x2, y2, save);
}

void BackGround2(int x1, int y1, int x2, int y2, int save) {
  PanelSlot(st.fu2, st.mfu2, x1, y1, x2, y2, save);
}
