// The new-measurement dialog: the name of the automatic save, the energy axis, the scale and
// the scan settings of the next measurement, in one panel.
#include "files/new_file.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <string>

#include "board/converter_board.h"
#include "files/file_comments.h"
#include "files/save_options.h"
#include "grafik/field_editors.h"
#include "grafik/field_labels.h"
#include "grafik/menu_panels.h"
#include "grafik/message_windows.h"
#include "platform/files/files.h"
#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/runtime.h"
#include "settings/settings_file.h"
#include "state/state.h"

namespace {

constexpr int Level = 2;
constexpr int Items = 12;
constexpr int PanelX = 200, TitleY = 150, ItemsY = 164;

// The energies asked for; the range is the points found between them.
struct Energies {
  double start = 0, end = 0;
};

// Where the dialog goes on after an item.
enum class Next { Top, Rebuild, Search, Leave };

constexpr int ModeCount = 4;
constexpr int Modes[ModeCount] = {11, 22, 33, 44};
const char *const ModeNames[ModeCount] = {"Переменные сканы, слева    ",
                                          "Переменные сканы, справа   ", "Только слева  ",
                                          "Только справа  "};
const char *const ModeNamesWhileCycling[ModeCount] = {"Alternate scans, from left",
                                                      "Alternate scans, from right",
                                                      "Only from left", "Only from right"};

// The place of the scan mode in the cycle; a mode outside it runs as 11 and is shown as 11.
int ModeIndex() {
  for (int i = 0; i < ModeCount; i++)
    if (st.ReverseSwitch == Modes[i]) return i;
  return 0;
}

int DacPoints() {
  return n__ / st.DACstep;
}

// A DAC step in whole converter counts: at least one, at most the whole converter, so that
// the number of points is defined (a step from a loaded file or the settings may be anything).
int WholeDacStep(double counts) {
  if (!(counts > 0.5)) return 1;
  if (counts >= n__) return n__;
  return static_cast<int>(Round(counts));
}

// An energy as the point array holds it; beyond the single range it is held at its end.
float Single(double v) {
  return static_cast<float>(std::clamp(v, -double(FLT_MAX), double(FLT_MAX)));
}

std::string PadRight(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

void Texts() {
  if (st.massspectra)
    st.s[0] = cp866("        МАСС-СПЕКТР          ");
  else if (st.OscilloBool)
    st.s[0] = cp866("        ОСЦИЛЛОГРАФ          ");
  else
    st.s[0] = cp866("          НОВЫЙ ФАЙЛ         ");
  std::string name = st.filename__.empty() ? "No name" : st.filename__;
  st.s[1] = cp866("Имя файла  ") + PadRight(name, 15) + "   ";
  st.s[2] = cp866("Шаг ЦАП,      ") + FormatInt(st.DACstep, 2) + " X " +
            FormatFixed(st.Amplify * 4.0, 2, 1) + cp866(" мВ");
  st.s[3] = cp866("Начало (") + FormatFixed(st.c[st.beginplot].x, 4, 3) + cp866(" эВ) ");
  st.s[4] = cp866("Конец  (") + FormatFixed(st.c[st.endplot].x, 4, 3) + cp866(" эВ) ");
  st.s[5] = cp866("Шкала, В ") + FormatFixed(st.Scale, 6, 1);
  st.s[6] = cp866("Число точек     ") + FormatInt(st.endplot - st.beginplot + 1, 5);
  st.s[7] = cp866("Калибровка: ") + (st.Battery == 0 ? cp866("калибровки нет")
                                                     : FormatFixed(st.Battery, 4, 3) + cp866(" В"));
  st.s[8] = cp866("Опции...");
  st.s[9] = cp866("Усилитель ЦАП, ") + FormatFixed(st.Amplify, 2, 1) + cp866(" раз");
  st.s[10] = cp866(ModeNames[ModeIndex()]);
  st.s[11] = Stroka(cp866("Комментарии к файлу"), st.Comments);
  st.s[12] = cp866("Принять настройки...");
}

void DrawItem(int item) {
  DrawMenu(Level, item, 1, PanelX, ItemsY, st.s[item], 1);
}

void DrawPanel() {
  DrawMenu(Level, 1, 1, PanelX, TitleY, st.s[0], 7);
  _3DBox(Level, 1, 8);
  for (int i = 1; i <= Items; i++) DrawItem(i);
}

void SavePanelArea() {
  BackGround(PanelX, TitleY, 435, 310, 1);
}

void RestorePanelArea() {
  BackGround(PanelX, TitleY, 0, 0, 0);
}

void OpenPanel(Energies &e) {
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  SavePanelArea();
  FileAttrib(st.filename__, false);
  st.j = 1;
  st.Battery = -st.Calibr.x;
  e.start = st.c[st.beginplot].x;
  e.end = st.c[st.endplot].x;
  st.DACstep = WholeDacStep(st.voltstep__ / VoltsPerCode);
}

// Points above the DAC's last point keep their abscissae.
void RebuildAbscissae() {
  double step = st.Amplify * st.voltstep__;
  for (int k = 1; k <= DacPoints(); k++) st.c[k].x = Single(-st.Battery + (k - 1) * step);
}

// The energies are compared as the points hold them, in single precision, so that a start
// at the first point's own energy finds that point. Neither bound passes the last DAC point.
void FindRange(const Energies &e) {
  int last = DacPoints();
  float start = Single(e.start), end = Single(e.end);
  int k = 1;
  while (k < last && start > st.c[k].x) k++;
  st.beginplot = k;
  while (k < last && end > st.c[k].x) k++;
  st.endplot = k;
}

void EditName() {
  st.filename__ = "NoName";
  ReadStr(Level, 1, 11, st.filename__, 8, st.filename__);
  RestorePanelArea();
  if (st.filename__.empty()) return;
  st.filename__ += ".dat";
  if (!FileExists(st.filename__)) return;
  char key;
  Window_(50, 150, 350, 300, 4, "The file " + st.filename__ + " already exists!", 30,
          "Overwrite anyway? ", 60, "Y / N", 90, true, 1, key);
  if (key != 'y') st.filename__.clear();
}

void EditDacStep() {
  Bar(320, 174, 328, 184);
  double v = st.DACstep;
  ReadInt(Level, 2, 16, "", 1.0, v);
  // A step must come to whole converter counts within the converter.
  if (v > 0.5 && v < n__ + 0.5) {
    st.voltstep__ = v * VoltsPerCode;
    st.DACstep = static_cast<int>(Round(v));
  } else {
    Beep(1000, 50);
  }
}

void EditStart(Energies &e) {
  double v = st.c[st.beginplot].x;
  ReadInt(Level, 3, 8, FormatFixed(v, 1, 3), 0.1, v);
  if (Single(v) < Single(-st.Battery)) {
    e.start = -st.Battery;
    Beep(1000, 50);
  } else {
    e.start = v;
  }
}

void EditEnd(Energies &e) {
  double v = st.c[st.endplot].x;
  ReadInt(Level, 4, 8, FormatFixed(v, 1, 3), 0.1, v);
  if (Single(v) > st.c[st.beginplot].x)
    e.end = v;
  else
    Beep(1000, 30);
}

void EditScale() {
  st.ScaleBool = true;
  double v = st.Scale;
  ReadInt(Level, 5, 9, FormatFixed(st.Scale, 1, 0), 1.0, v);
  if (v > 0) st.Scale = v;
  st.ScaleBool = false;
}

// The count is measured from the start of the range and ends at the last DAC point at most.
void EditCount(Energies &e) {
  int count = st.endplot - st.beginplot + 1;
  Position(Level, 6, 16, 1, count, 5, 0, 0, count);
  if (count <= 0) {
    Beep(1000, 50);
    return;
  }
  int last = DacPoints();
  int end = count > last - st.beginplot ? last : st.beginplot + count - 1; // no int overflow
  e.end = st.c[end].x;
}

void EditCalibration(Energies &e) {
  ReadInt(Level, 7, 12, FormatFixed(st.Battery, 1, 3), 1.0, st.Battery);
  e.start = -st.Battery;
  st.Calibr.x = Single(-st.Battery);
}

void EditAmplifier() {
  double v = st.Amplify;
  ReadInt(Level, 9, 15, FormatFixed(st.Amplify, 1, 2), 4.0, v);
  if (v > 0)
    st.Amplify = v;
  else
    Beep(1000, 30);
  st.step__ = 10;
}

// The scan mode under its English name in a yellow frame while it is being chosen.
void DrawModeWhileCycling() {
  st.s[10] = ModeNamesWhileCycling[ModeIndex()];
  DrawItem(10);
  SetColor(14);
  Rectangle(st.x1[Level][10], st.y1[Level][10], st.x2[Level][10], st.y2[Level][10]);
}

void CycleScanMode() {
  for (;;) {
    char key = ReadKey();
    if (key == 13) return;
    int step = 0;
    if (key == ' ') {
      step = 1;
    } else if (key == 0) {
      uint8_t code = static_cast<uint8_t>(ReadKey());
      if (code == kDown) step = 1;
      if (code == kUp) step = -1;
    }
    if (step == 0)
      Beep(1000, 30);
    else
      st.ReverseSwitch = Modes[(ModeIndex() + step + ModeCount) % ModeCount];
    DrawModeWhileCycling();
  }
}

void ToggleComments() {
  char key = ReadWholeKey();
  if (key != ' ' && key != 13) return;
  st.Comments = !st.Comments;
  if (!st.Comments) return;
  st.s[11] = Stroka(cp866("Комментарии к файлу"), st.Comments);
  DrawItem(11);
  Commentary(st.Scale, st.ScanNumber);
}

Next Act(int item, Energies &e, const NewFileCalls &calls) {
  switch (item) {
  case 1: EditName(); return Next::Top;
  case 2: EditDacStep(); return Next::Rebuild;
  case 3: EditStart(e); break;
  case 4: EditEnd(e); break;
  case 5: EditScale(); break;
  case 6: EditCount(e); break;
  case 7: EditCalibration(e); break;
  case 8: calls.Options(); break;
  case 9: EditAmplifier(); return Next::Rebuild;
  case 10: CycleScanMode(); break;
  case 11: ToggleComments(); break;
  default: return Next::Leave;
  }
  return Next::Search;
}

void Leave(const NewFileCalls &calls) {
  st.i_ = st.beginplot;
  st.i__ = st.endplot;
  RestorePanelArea();
  if (!st.DevicePresent) st.DevicePresent = calls.InitDevice();
  IniFile(1);
  InitADC(st.Calc);
}

} // namespace

void NewFile(const NewFileCalls &calls) {
  IniFile(0);
  st.filename__.clear();
  st.Scale = 1.0;
  Energies e;
  Next next = Next::Top;
  while (next != Next::Leave) {
    if (next == Next::Top) OpenPanel(e);
    if (next != Next::Search) RebuildAbscissae();
    FindRange(e);
    Texts();
    DrawPanel();
    st.j++; // after an item the highlight moves to the one below it
    inverse(Level, st.j, true);
    MenuKey(Level, Items, st.j, st.j);
    next = Act(st.j, e, calls);
  }
  Leave(calls);
}
