// The save options dialog, the file status boxes at the top right of the screen and the
// default zero level.
#include "files/save_options.h"

#include <algorithm>

#include "files/file_comments.h"
#include "files/file_status.h"
#include "grafik/field_editors.h"
#include "grafik/field_labels.h"
#include "grafik/menu_panels.h"
#include "grafik/message_windows.h"
#include "platform/files/files.h"
#include "platform/graph/graph.h"
#include "platform/machine/runtime.h"
#include "state/state.h"

namespace {

constexpr int Level = 2;
constexpr int Items = 7;
constexpr size_t ScaleItemChars = 34;
constexpr double MaxScans = 32000, MaxDecimals = 10;

std::string Number(const char *label, const char *units, double value, int width, int decimals) {
  return CutLine(StrokaPlusReal(cp866(label), cp866(units), value, width, decimals));
}

// Padded to the panel's width; a scale too long for it is left as it is.
std::string ScaleItem(double scale) {
  std::string text = Number("Введите новую шкалу", "", scale, 6, 3);
  if (text.size() < ScaleItemChars) text.resize(ScaleItemChars, ' ');
  return text;
}

void ItemTexts(const SaveOptions &o) {
  st.s[1] = ScaleItem(o.Scale);
  st.s[2] = Number("Номер скана             ", "", o.ScanNumber, 3, 0);
  st.s[3] = Number("Цифр после запятой, Х   ", "", st.afterpointX, 3, 0);
  st.s[4] = Number("Цифр..., Y, (\"0\" - авто)", "", st.afterpointY, 3, 0);
  st.s[5] = Number("Привести", "к нулю", o.Zero, 3, 6);
  st.s[6] = CutLine(Stroka(cp866("Комментарии к файлу"), st.Comments));
  st.s[7] = cp866("        O'k ");
  st.s[8] = cp866(" ОПЦИИ СОХРАНЕНИЯ ДАННЫХ В ФАЙЛЕ  ");
}

void DrawPanel() {
  DrawMenu(Level, 1, 1, 90, 150, st.s[8], 9);
  _3DBox(Level, 1, 8);
  for (int i = 1; i <= Items; i++) DrawMenu(Level, i, 1, 90, 164, st.s[i], 1);
}

void EditScale(double &scale) {
  double v = scale;
  st.ScaleBool = true;
  ReadInt(Level, 1, 20, FormatFixed(scale, 0, 0), 10, v);
  st.ScaleBool = false;
  if (v > 0) scale = v;
}

// Decimals in 0 < v <= 10, rounded. Zero itself is refused, but unlike Position's limits an
// entry that rounds to 0 is taken: for Y it is the way back to the automatic decimals.
void EditDecimals(int item, int &decimals) {
  double v = decimals;
  ReadInt(Level, item, 25, FormatInt(decimals, 3), 1, v);
  if (v > 0 && v <= MaxDecimals)
    decimals = static_cast<int>(Round(v));
  else
    Beep(200, 100);
}

// The lowest value of the points a save writes; NoMinimum when it writes none.
double Lowest(const SaveOptions &o) {
  double lowest = NoMinimum;
  for (int k = std::max(o.first, 1); k <= std::min(o.last, n__); k++)
    lowest = std::min(lowest, (*o.sums)[k]);
  return lowest;
}

// The save's options while the dialog is open: the zero level follows the data's lowest
// point, in the file's units, until the operator types one.
struct Editing {
  SaveOptions &o;
  double lowest;
  bool zeroTyped = false;

  void Follow() {
    if (!zeroTyped) o.Zero = InFileUnits(o, lowest);
  }
};

void EditItem(Editing &e, int item) {
  SaveOptions &o = e.o;
  switch (item) {
  case 1: EditScale(o.Scale); break;
  case 2: Position(Level, 2, 25, 1, o.ScanNumber, 3, 0, MaxScans, o.ScanNumber); break;
  case 3: EditDecimals(3, st.afterpointX); break;
  case 4: EditDecimals(4, st.afterpointY); break;
  case 5:
    ReadInt(Level, 5, 9, FormatFixed(o.Zero, 3, 6), 1, o.Zero);
    e.zeroTyped = true;
    break;
  case 6:
    if (char key = ReadWholeKey(); key == ' ' || key == 13) st.Comments = !st.Comments;
    break;
  }
  e.Follow();
}

} // namespace

void EnterScale(SaveOptions &o) {
  Editing e{o, Lowest(o)};
  e.Follow();
  BackGround(90, 150, 435, 250, 1);
  for (;;) {
    FileAttrib(st.filename__, false);
    ItemTexts(o);
    DrawPanel();
    inverse(Level, 1, true);
    int item = 1;
    MenuKey(Level, Items, 1, item);
    if (item < 1 || item >= Items) break;
    EditItem(e, item);
  }
  BackGround(90, 150, 435, 250, 0);
  if (st.Comments) Commentary(o.Scale, o.ScanNumber);
}

void FileAttrib(const std::string &name, bool open) {
  int maxX = GetMaxX();
  char none = 0;
  if (name.empty()) {
    Window_(maxX - 200, 20, maxX - 53, 43, 12, cp866("Нет имени файла"), 4,
            cp866("для записи     "), 14, "", 0, false, 1, none);
    return;
  }
  FileStatusText status = FileStatusOf(name);
  if (status.found) SetColor(15);
  Window_(maxX - 200, 20, maxX - 53, 43, 0, status.nameLine, 4, status.dateLine, 14, "", 0, false,
          1, none);
  if (open) {
    Assign(st.f, name);
    Reset(st.f);
    IOResult(); // the loader opens it again and reports what fails
  }
  Window_(maxX - 53, 20, maxX - 5, 43, 0, cp866("Шкала"), 4, ScaleText(st.Scale), 14, "", 0, false,
          1, none);
}
