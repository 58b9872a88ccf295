// The scan options panel and its delays panel: every scan setting shown in its item and
// edited in place.
#include "cey/scan_options.h"

#include "grafik/field_editors.h"
#include "grafik/field_labels.h"
#include "grafik/menu_panels.h"
#include "platform/machine/runtime.h"
#include "settings/settings_file.h"
#include "state/state.h"

namespace {

// The drawing, the highlight and the editors must all name this same level to address the same
// items.
constexpr int Level = 3;
// Counts the closing return item, so the editable ones end one lower; a new item needs its text,
// its case and the limits in Options moved together.
constexpr int OptionItems = 13;
constexpr int DelayItems = 10;

std::string Number(const char *label, const char *units, double value, int width,
                   int decimals = 0) {
  return CutLine(StrokaPlusReal(cp866(label), cp866(units), value, width, decimals));
}

std::string Switch(const char *label, bool flag) {
  return CutLine(Stroka(cp866(label), flag));
}

// Fills the shared st.s so that the index equals the item number, which EditOption's cases rely
// on.
void OptionTexts() {
  st.s[0] = cp866("           Опции             ");
  st.s[1] = Number("Автозапись после ", "скана   ", st.AutoSave, 2);
  st.s[2] = Switch("Сигнал после скана", st.Alarm);
  st.s[3] = Switch("Индикаторы", st.TimerBool);
  st.s[4] = Switch("Выравнивание сканов", st.Equalize);
  st.s[5] = Switch("Вертикальная линия", st.AddLine);
  st.s[6] = Number("Шум по", "точкам   ", st.NoiseInt, 2);
  st.s[7] = Number("Хранит. экрана после", "ск.", st.ScrSave, 2);
  st.s[8] = Number("Остановиться после", "сканов", st.Requirement, 2);
  st.s[9] = Switch("Окно подсканов", st.Subscanwin);
  st.s[10] = Switch("Копить как ЭТС-спектр", st.ETS);
  st.s[11] = CutLine(cp866("Уровень нуля по Y   ") + FormatFixed(st.YLevel, 2, 3));
  st.s[12] = cp866("Задержки...");
  st.s[13] = cp866("Возврат");
}

// The title takes st.s[1] here, so item n has its text in st.s[n + 1]: item 3, Delay2, is st.s[4].
void DelayTexts() {
  st.s[1] = cp866("      Задержка после...      ");
  st.s[2] = Number("1-го кода энергии", " ms   ", st.FirstDelay, 4);
  st.s[3] = Number("основная", "ms", st.Delay1, 2);
  st.s[4] = Number("после подскана", "ms", st.Delay2, 2);
  st.s[5] = Number("число подсканов", "", st.NumberPerPoint, 3);
  st.s[6] = Number("Опережающий шаг,4mV x", "", st.Forward_, 3);
  st.s[7] = Number("после опережающего", "ms", st.Delay3, 3);
  st.s[8] = Switch("Наименьшие квадраты", st.LeastSqrBool);
  st.s[9] = Number("Циклов подсканов", "шт.", st.cycle, 2);
  st.s[10] = Number("Отбросить промах", "% от ср.", st.dev, 1, 1);
  st.s[11] = cp866("Возврат");
}

// The title in light grey with its frame, the items below it in blue.
void DrawPanel(const std::string &title, int first, int count) {
  DrawMenu(Level, 1, 1, 300, 200, title, 7);
  _3DBox(Level, 1, 8);
  // For the delays first is 2, so item 10 takes st.s[11].
  for (int i = 1; i <= count; i++) DrawMenu(Level, i, 1, 300, 213, st.s[first + i - 1], 1);
}

// A switch item: the next key decides, Space flips it.
void Toggle(bool &flag) {
  // Any other key is used up and leaves the flag as it was.
  if (ReadWholeKey() == ' ') flag = !flag;
}

void EditOption(int sel) {
  switch (sel) {
  case 1: Position(Level, 1, 18, 1, st.AutoSave, 2, 0, 60000, st.AutoSave); break;
  case 2: Toggle(st.Alarm); break;
  case 3: Toggle(st.TimerBool); break;
  case 4: Toggle(st.Equalize); break;
  case 5: Toggle(st.AddLine); break;
  case 6: Position(Level, 6, 7, 1, st.NoiseInt, 2, 0, 60000, st.NoiseInt); break;
  case 7: Position(Level, 7, 21, 1, st.ScrSave, 2, 0, 60000, st.ScrSave); break;
  case 8: Position(Level, 8, 19, 1, st.Requirement, 2, 0, 60000, st.Requirement); break;
  case 9: Toggle(st.Subscanwin); break;
  // With ETS on, a cycle sums differences from its first reading, signed by scan direction: 100,
  // 103, 105 going forward give 0 + 3 + 5 = 8 instead of 308.
  case 10: Toggle(st.ETS); break;
  // CeyProc copies this level into min.y when it opens the scan panel.
  case 11: ReadInt(Level, 11, 20, FormatFixed(st.YLevel, 3, 3), 0.1, st.YLevel); break;
  }
}

void EditDelay(int sel) {
  switch (sel) {
  case 1:
    // ScanPanel hands this value to ExtraDelay, which Settle adds to the main delay once and then
    // clears.
    Position(Level, 1, 19, 10, st.FirstDelay, 4, 0, 0, st.FirstDelay);
    st.FirstDelay = Magnitude(st.FirstDelay);
    break;
  case 2:
    Position(Level, 2, 20, 1, st.Delay1, 4, 0, 0, st.Delay1);
    st.Delay1 = Magnitude(st.Delay1);
    break;
  // The sign is kept, unlike in the delays above, because a negative value selects shrinking
  // waits: -60 waits 60, 30, then 20 ms after sub-scans 1, 2 and 3.
  case 3: Position(Level, 3, 20, 1, st.Delay2, 4, 0, 0, st.Delay2); break;
  // A stored 0 still measures one sub-scan, since SubscansPerPoint clamps it to at least 1.
  case 4: Position(Level, 4, 20, 1, st.NumberPerPoint, 3, 0, 30, st.NumberPerPoint); break;
  // The sign matters here too: a negative step moves the DAC against the scan direction, and 0
  // turns the lead step off.
  case 5: Position(Level, 5, 20, 1, st.Forward_, 3, 0, 0, st.Forward_); break;
  case 6:
    Position(Level, 6, 20, 1, st.Delay3, 3, 0, 0, st.Delay3);
    st.Delay3 = Magnitude(st.Delay3);
    break;
  case 7: Toggle(st.LeastSqrBool); break;
  case 8: Position(Level, 8, 17, 1, st.cycle, 3, 0, 31, st.cycle); break;
  // Zero switches the outlier test off, and a negative value also repeats the cycle. With 5 and a
  // mean of 1000, a reading of 1060 deviates by 0.06, not below 0.05, and becomes 1000.
  case 9: ReadInt(Level, 9, 17, FormatFixed(st.dev, 3, 1), 0.5, st.dev); break;
  }
}

} // namespace

void Options() {
  int sel = 1;
  BackGround1(300, 200, 556, 370, 1);
  for (;;) {
    // Rebuilt on each pass to show the edited value, and because ChangeDelay overwrites the same
    // st.s entries.
    OptionTexts();
    DrawPanel(st.s[0], 1, OptionItems);
    inverse(Level, sel, true);
    MenuKey(Level, OptionItems, sel, sel);
    // Item 13 is the return item; anything outside the list closes the panel as well.
    if (sel < 1 || sel > 12) break;
    if (sel == 12) {
      BackGround1(300, 200, 560, 370, 0);
      ChangeDelay();
      BackGround1(300, 200, 560, 370, 1);
    } else {
      EditOption(sel);
    }
  }
  BackGround1(300, 200, 560, 367, 0);
  IniFile(1);
}

void ChangeDelay() {
  int sel = 1;
  BackGround1(300, 200, 550, 380, 1);
  for (;;) {
    DelayTexts();
    DrawPanel(st.s[1], 2, DelayItems);
    // Starting from 1, the first highlight falls on item 2. After item 9 it reaches 10, the return
    // item, and cannot go further because the loop ends there.
    sel++; // the highlight moves on to the item after the one last edited
    inverse(Level, sel, true);
    MenuKey(Level, DelayItems, sel, sel);
    if (sel < 1 || sel >= DelayItems) break;
    EditDelay(sel);
  }
  BackGround1(300, 200, 550, 380, 0);
}
