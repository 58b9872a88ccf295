// Calibrating the energy scale on a known feature under the cursor: the menu of reference
// energies and the shift of the whole abscissa scale.
#include "mass/energy_calibration.h"

#include "grafik/field_editors.h"
#include "grafik/menu_panels.h"
#include "platform/machine/runtime.h"
#include "settings/settings_file.h"
#include "state/state.h"

namespace {

constexpr int Level = 2;
constexpr int Items = 4;
constexpr double NH2Energy = 5.65;

void DrawCalibrationMenu() {
  DrawMenu(Level, 1, 1, 200, 150, cp866("    Точка калибровки      "), 7);
  _3DBox(Level, 1, 8);
  const char *items[Items] = {"   SF6 : 0.00 eV          ", "   NH2 : 5.65 eV          ",
                              " Другая:                  ", "    Отменить калибровку   "};
  for (int i = 1; i <= Items; i++) DrawMenu(Level, i, 1, 200, 164, cp866(items[i - 1]), 1);
}

void EditCalibrationPoint() {
  std::string text = FormatFixed(st.CalibrPoint, 3, 3);
  if (text.size() > 7) text.resize(7);
  ReadInt(Level, 3, 15, text, 1.0, st.CalibrPoint);
}

} // namespace

void Calibration(bool &answer) {
  MinZero();
  BackGround(200, 150, 435, 215, 1);
  st.j = 1;
  DrawCalibrationMenu();
  inverse(Level, st.j, true);
  MenuKey(Level, Items, st.j, st.j);
  switch (st.j) {
  case 1:
    st.CalibrPoint = 0;
    answer = true;
    break;
  case 2:
    st.CalibrPoint = NH2Energy;
    answer = true;
    break;
  case 3:
    EditCalibrationPoint();
    answer = true;
    break;
  case 4:
    st.CalibrPoint = 0;
    answer = false;
    break;
  }
  BackGround(200, 150, 0, 0, 0);
}

void ShiftEnergyScale() {
  int q = st.q;
  if (q < 1 || q > n__) return; // a cursor off the data has no point to calibrate on
  double d = st.c[q].x - st.CalibrPoint;
  for (int k = 1; k <= n__; k++)
    if (k != q) st.c[k].x = static_cast<float>(st.c[k].x - d);
  st.c[q].x = static_cast<float>(st.CalibrPoint);
  st.c[q].y /= 2;
  // Point 1 is read after the cursor point has its energy, so that a calibration on point 1
  // keeps its new abscissa too.
  st.Calibr.x = st.c[1].x;
  st.Calibr.i = q;
  st.Battery = -st.Calibr.x;
  IniFile(1);
}
