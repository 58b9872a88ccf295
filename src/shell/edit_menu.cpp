// The Edit menu: first tick, grid step, plotted range, DAC step, print area, point shape.
#include "shell/edit_menu.h"

#include <cmath>
#include <string>

#include "grafik/field_editors.h"
#include "grafik/field_labels.h"
#include "grafik/menu_panels.h"
#include "platform/graph/graph.h"
#include "platform/machine/runtime.h"
#include "settings/settings_file.h"
#include "state/state.h"

namespace {

constexpr int MenuX = 80, MenuY = 30;
constexpr int PanelRight = 380, PanelBottom = 200;
constexpr int ItemCount = 11;
constexpr size_t TextLength = 40; // what an item's string holds

constexpr int PointsX = 320, PointsY = 100;
constexpr int PointsRight = 600, PointsBottom = 141;

std::string ItemText(int item) {
  switch (item) {
  case 1: return cp866("Первое деление(") + st.firsttickstr__ + ")Auto/Digit";
  case 2: return StrokaPlusReal(cp866("Шаг сетки        "), "", st.step__, 3, 2);
  case 3: return StrokaPlusReal(cp866("Начало           "), cp866("В"), st.c[st.beginplot].x, 4, 3);
  case 4: return StrokaPlusReal(cp866("Конец            "), cp866("В"), st.c[st.endplot].x, 4, 3);
  case 6:
    return StrokaPlusReal(cp866("Шаг ЦАП, мВ       "), "", Round(st.voltstep__ / 0.001), 2, 0);
  case 7: return StrokaPlusReal(cp866("Ширина области печати"), "", st.PrintWidth, 3, 0);
  case 8: return StrokaPlusReal(cp866("Высота области печати"), "", st.PrintHeight, 3, 0);
  case 9: return cp866("Свойства точек... ");
  case 11: return cp866("Возврат");
  default: return "";
  }
}

void DrawItems() {
  for (int item = 1; item <= ItemCount; item++)
    DrawMenu(2, item, 1, MenuX, MenuY, ItemText(item).substr(0, TextLength), 1);
}

// "d" takes a first tick by hand; any other key gives the choice back to the plot.
void FirstTick() {
  if (ReadWholeKey() != 'd') {
    st.firsttickstr__ = "auto";
    return;
  }
  Bar(234, 30, 322, 40);
  ReadInt(2, 1, 25, "", 0.1, st.firsttick__);
  st.firsttickstr__ = FormatFixed(st.firsttick__, 3, 2);
}

// A grid step of 0 closes the menu and keeps the old step; false then.
bool GridStep() {
  double copy = st.step__;
  ReadInt(2, 2, 17, FormatFixed(copy, 4, 3), 0.5, copy);
  if (copy == 0) return false;
  st.step__ = copy;
  return true;
}

bool NearPoint(int k, double v) {
  return std::abs(st.c[k].x - v) <= st.voltstep__ / 2;
}

// The start must lie below the end: the search starts one point below it.
void RangeStart() {
  double v = st.c[st.beginplot].x;
  ReadInt(2, 3, 17, FormatFixed(v, 4, 3), 0.1, v);
  if (v < st.c[1].x || v > st.c[st.endplot].x) return;
  for (int k = st.endplot - 1; k >= 1; k--)
    if (NearPoint(k, v)) {
      st.beginplot = k;
      return;
    }
}

void RangeEnd() {
  double v = st.c[st.endplot].x;
  ReadInt(2, 4, 17, FormatFixed(v, 4, 3), 0.1, v);
  if (v < st.c[1].x || v > st.c[st.i__].x) return;
  for (int k = 2; k <= st.i__; k++)
    if (NearPoint(k, v)) {
      st.endplot = k;
      return;
    }
}

// In millivolts; below 4 mV either way the step stays as it was.
void DacStep() {
  double v = st.voltstep__ / 0.001;
  ReadInt(2, 6, 17, FormatInt(Round(v), 3), 1, v);
  if (std::abs(v) >= 4) st.voltstep__ = v * 0.001;
}

// Acts on a choice; false when the menu closes.
bool Edit(int choice) {
  switch (choice) {
  case 1: FirstTick(); return true;
  case 2: return GridStep();
  case 3: RangeStart(); return true;
  case 4: RangeEnd(); return true;
  case 6: DacStep(); return true;
  case 7: Position(2, 7, 17, 1, st.PrintWidth, 3, 0, PrintSizeMax, st.PrintWidth); return true;
  case 8: Position(2, 8, 17, 1, st.PrintHeight, 3, 0, PrintSizeMax, st.PrintHeight); return true;
  case 9: PixelProperties(); return true;
  default: return false;
  }
}

void DrawPointItems() {
  st.s[1] = StrokaPlusReal(cp866("Радиус сектора"), "        ", st.Radius, 2, 0);
  st.s[2] = StrokaPlusReal(cp866("Начальный угол"), "", st.BeginAngle, 3, 0);
  st.s[3] = StrokaPlusReal(cp866("Конечный угол "), "", st.EndAngle, 3, 0);
  for (int item = 1; item <= 3; item++) DrawMenu(3, item, 1, PointsX, PointsY, st.s[item], 1);
}

} // namespace

void changerange() {
  BackGround(MenuX, MenuY, PanelRight, PanelBottom, 1);
  for (bool open = true; open;) {
    DrawItems();
    inverse(2, 1, true);
    int choice = 0;
    MenuKey(2, ItemCount, 1, choice);
    open = Edit(choice);
  }
  BackGround(MenuX, MenuY, 0, 0, 0);
  IniFile(1);
}

void PixelProperties() {
  BackGround1(PointsX, PointsY, PointsRight, PointsBottom, 1);
  for (;;) {
    DrawPointItems();
    inverse(3, 1, true);
    int choice = 0;
    MenuKey(3, 3, 1, choice);
    if (choice == 0) break;
    if (choice == 1) {
      Position(3, 1, 14, 1, st.Radius, 2, -1, -1, st.Radius);
      st.Radius = Magnitude(st.Radius);
    }
    if (choice == 2) Position(3, 2, 14, 10, st.BeginAngle, 2, -1, 360, st.BeginAngle);
    if (choice == 3) Position(3, 3, 14, 10, st.EndAngle, 2, -1, 360, st.EndAngle);
  }
  BackGround1(PointsX, PointsY, 0, 0, 0);
}
