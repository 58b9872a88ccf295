// The View menu: display switches, paper, the note under the picture, clearing the screen.
#include "shell/view_menu.h"

#include <string>

#include "cey/scan_panel.h"
#include "grafik/field_labels.h"
#include "grafik/menu_panels.h"
#include "grafik/message_windows.h"
#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "settings/settings_file.h"
#include "state/state.h"

namespace {

constexpr int MenuX = 80, MenuY = 30;
constexpr int PanelRight = 300, PanelBottom = 200;
constexpr int ItemCount = 11;
constexpr int PaperItem = 1, NoteItem = 5, ClearItem = 6, ReturnItem = 11;

const char *const Labels[ItemCount + 1] = {
    "",       "Paper            ",     "Y labels",      "X Grid",
    "Y Grid", "Note below the imige ", "Clear Screen",  "Code inversion",
    "Line",   "Hints for menu",        "Manual energy", "Return"};

// The switch an item flips; nullptr for the action items.
bool *SwitchOf(int item) {
  switch (item) {
  case 1: return &st.paper;
  case 2: return &st.ShowY;
  case 3: return &st.grid.x;
  case 4: return &st.grid.y;
  case 7: return &st.Calc;
  case 8: return &st.Line_;
  case 9: return &st.hint;
  case 10: return &st.ManualBool;
  default: return nullptr;
  }
}

std::string ItemText(int item) {
  const bool *sw = SwitchOf(item);
  return sw ? Stroka(Labels[item], *sw) : Labels[item];
}

void DrawItems() {
  for (int item = 1; item <= ItemCount; item++)
    DrawMenu(2, item, 1, MenuX, MenuY, ItemText(item), 1);
}

void SavePanel() {
  BackGround(MenuX, MenuY, PanelRight, PanelBottom, 1);
}

void RestorePanel() {
  BackGround(MenuX, MenuY, 0, 0, 0);
}

// The underscore at the end of the note blinks until a key is waiting.
void BlinkUntilKey(int column, int line) {
  int x = 50 + 8 * column, y = 440 + 12 * line;
  SetFillStyle(SolidFill, 0);
  for (;;) {
    OutTextXY(x, y, "_");
    bool waiting = KeyWait(80);
    Bar(x, y, x + 8, y + 10);
    if (waiting || KeyWait(50)) return;
  }
}

// The note typed under the picture: shown only, stored nowhere.
void NoteEntry() {
  constexpr size_t LineLength = 60;
  std::string text;
  int line = 0;
  SetColor(15);
  for (;;) {
    BlinkUntilKey(static_cast<int>(text.size()), line);
    char key = ReadKey();
    if (key == 27) break;
    if (key == 8) {
      if (!text.empty()) text.pop_back();
      int x = 50 + 8 * static_cast<int>(text.size()), y = 440 + 12 * line;
      SetFillStyle(SolidFill, 0);
      Bar(x, y, x + 8, y + 10);
    } else if (key == 13) {
      if (line > 3) break;
      line++;
      text.clear();
    } else {
      text += key;
      OutTextXY(50, 440 + 12 * line, text);
      if (text.size() >= LineLength) {
        line++;
        text.clear();
      }
    }
  }
  SetColor(14);
}

enum class After { Redraw, Reopen, Leave };

void CloseAndSave() {
  RestorePanel();
  IniFile(1);
}

// Paper needs Space and a Yes to the warning; it then opens the curve view on the new
// background and leaves without saving.
After Paper() {
  if (ReadWholeKey() != ' ') {
    CloseAndSave();
    return After::Leave;
  }
  RestorePanel();
  char answer = 0;
  Window_(150, 150, 450, 300, 4, "Not recommended ! ! !", 30, "Perform anyway ? ", 60, "Y / N", 90,
          true, 1, answer);
  if (answer != 'y') return After::Reopen;
  Status(st.paper, Labels[PaperItem], st.paper);
  st.musik = st.paper;
  Window_(50, 50, GetMaxX() - 20, GetMaxY() - 50, st.paper ? 15 : 0, "", 0, "", 0, "", 0, false, 1,
          answer);
  CeyProc(1);
  return After::Leave;
}

// The panel is not put back: what was cleared stays cleared.
void ClearScreen() {
  ClearViewPort();
  st.fu = Image();
  st.mfu = 0;
}

After Act(int choice) {
  switch (choice) {
  case 0: RestorePanel(); return After::Leave;
  case PaperItem: return Paper();
  case NoteItem:
    NoteEntry();
    CloseAndSave();
    return After::Leave;
  case ClearItem: ClearScreen(); return After::Leave;
  case ReturnItem: CloseAndSave(); return After::Leave;
  default:
    if (bool *sw = SwitchOf(choice); sw && ReadWholeKey() == ' ') Status(*sw, Labels[choice], *sw);
    return After::Redraw;
  }
}

} // namespace

void press_it() {
  SavePanel();
  for (;;) {
    DrawItems();
    inverse(2, ReturnItem, true);
    int choice = 0;
    MenuKey(2, ItemCount, ReturnItem, choice);
    After next = Act(choice);
    if (next == After::Leave) return;
    if (next == After::Reopen) SavePanel();
  }
}
