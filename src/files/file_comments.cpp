// The comment editor: which comment lines go into the header of a saved file, and the free
// texts among them.
#include "files/file_comments.h"

#include <string>

#include "grafik/field_editors.h"
#include "grafik/field_labels.h"
#include "grafik/menu_panels.h"
#include "platform/machine/runtime.h"
#include "state/state.h"

namespace {

constexpr int Level = 2;
constexpr int Lines = 10;       // nine comment lines and the way out
constexpr int MarkedLines = 13; // lines that may carry a header switch
constexpr int TextChars = 32;   // what a free comment line holds in the editor

// Only while the editor shows them do the lines carry their on/off marks. The mark ends its
// line, so only the end is cut: a text that holds a mark's letters elsewhere keeps them.
void RemoveMarks() {
  for (int k = 1; k <= MarkedLines; k++) {
    std::string &line = st.s_[k];
    while (line.ends_with(OnMarker) || line.ends_with(OffMarker))
      line.resize(line.size() - OnMarker.size());
  }
}

// The line, cut so that its mark still ends it.
void Mark(int k) {
  st.s_[k] = Stroka(CutLine(st.s_[k]), st.bool_[k]);
}

void LineTexts(double scale, int scans) {
  RemoveMarks();
  st.s_[0] = cp866("         Комментарии к файлу        ");
  st.s_[4] = StrokaPlusReal(cp866("Шкала"), cp866(" В"), scale, 3, 0);
  st.s_[5] = StrokaPlusReal(cp866("Число сканов"), "", scans, 3, 0);
  st.s_[6] = cp866("Время сканирования") + st.TimePerScan;
  for (int k = 1; k <= 9; k++) Mark(k);
  st.s_[10] = cp866("Возврат");
}

void DrawLines() {
  DrawMenu(Level, 1, 1, 50, 150, st.s_[0], 7);
  _3DBox(Level, 1, 8);
  for (int k = 1; k <= Lines; k++) DrawMenu(Level, k, 1, 50, 163, st.s_[k], 1);
}

bool IsFreeText(int line) {
  return line == 2 || line == 3 || (line >= 7 && line <= 9);
}

// A switch-only line: Space or Enter flips it. A free line: Enter flips it, any other key
// only opens the edit of its text.
void ActOn(int line) {
  char key = ReadWholeKey();
  bool flips = key == 13 || (key == ' ' && !IsFreeText(line));
  if (flips) st.bool_[line] = !st.bool_[line];
  if (IsFreeText(line)) ReadStr(Level, line, 0, st.s_[line], TextChars, st.s_[line]);
}

} // namespace

void Commentary(double scale, int scans) {
  BackGround1(50, 150, 400, 330, 1);
  int line = 1;
  for (;;) {
    LineTexts(scale, scans);
    DrawLines();
    line++; // the highlight moves on to the line below the one last chosen
    inverse(Level, line, true);
    MenuKey(Level, Lines, line, line);
    if (line < 1 || line >= Lines) break;
    ActOn(line);
  }
  BackGround1(50, 150, 400, 330, 0);
  RemoveMarks();
}
