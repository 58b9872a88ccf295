// The Tools menu: each item runs its mode to its end, and the main menu takes over again.
#include "shell/tools_menu.h"

#include <string>

#include "cey/device_port.h"
#include "cey/scan_options.h"
#include "cey/scan_panel.h"
#include "files/new_file.h"
#include "grafik/menu_panels.h"
#include "grafik/message_windows.h"
#include "mass/mass_indicator.h"
#include "platform/machine/runtime.h"
#include "settings/settings_file.h"
#include "settings/tips.h"
#include "state/state.h"
#include "worksheet/worksheet.h"

namespace {

constexpr int Level = 2;
constexpr int MenuX = 400, MenuY = 40;
constexpr int PanelRight = 600, PanelBottom = 140;
constexpr int ItemCount = 8;

void AssignItems() {
  st.s[1] = cp866("Режим ОСЦИЛЛОГРАФА      ");
  st.s[2] = cp866("Индикаторы & Массы");
  st.s[3] = cp866("Операции с данными");
  st.s[4] = cp866("Сканировать масс-спектр");
  st.s[5] = cp866("Преобразовать ИМЧ->Массы");
  st.s[6] = "";
  st.s[7] = "";
  st.s[8] = cp866("Возврат");
}

int Choose() {
  BackGround(MenuX, MenuY, PanelRight, PanelBottom, 1);
  AssignItems();
  for (int item = 1; item <= ItemCount; item++)
    DrawMenu(Level, item, 1, MenuX, MenuY, st.s[item], 1);
  inverse(Level, 1, true);
  int choice = 0;
  MenuKey(Level, ItemCount, 1, choice);
  BackGround(MenuX, MenuY, 0, 0, 0);
  return choice;
}

// Scans that are not accumulated: each one replaces the curve.
void Oscilloscope() {
  Tips(2, "        O S C I L L O G R A P H");
  st.OscilloBool = true;
  NewFile({Options, InitDevice});
  CeyProc(0);
  st.OscilloBool = false;
  Tips(1, "");
}

// An indicator file shown as a curve, its ticks every 50 units.
void IndicatorAndMasses() {
  Tips(2, "    I N D I C A T O R  &  M A S S ");
  MassIndicator();
  const double kept = st.step__;
  st.step__ = 50;
  CeyProc(1);
  st.step__ = kept;
  st.AcVolt = 0;
  st.beginplot = 1;
  Tips(1, "");
}

// Without a mass.ini anywhere the mode starts one in the working directory and goes on
// with the settings in memory.
void StartMassSettings() {
  std::string found;
  if (FindSettingsFile(MassSettingsName, found)) {
    IniFile(0);
    return;
  }
  const int error = CreateEmptySettings(MassSettingsName);
  Window_(100, 150, 400, 300, 4, "File MASS.INI doesn't exist !!!", 30, "Enter new options", 60,
          "O'K", 90, true, 1, st.cc);
  if (error != 0)
    Window_(100, 150, 400, 300, 4, cp866("Файл MASS.INI не создан!"), 30,
            cp866("Ошибка ввода/вывода ") + std::to_string(error), 60, "O'K", 90, true, 1, st.cc);
}

// The mode outlives the menu unless the operator takes ionvista.ini back at its end.
void MassSpectra() {
  st.massspectra = true;
  StartMassSettings();
  Tips(2, "  M A S S   S P E C T R A   ");
  NewFile({Options, InitDevice});
  CeyProc(0);
  Window_(150, 150, 450, 300, 4, cp866("Выход из режима \"Масс-спектр\""), 20,
          cp866("Принять файл IONVISTA.INI ?"), 40, "Y / N", 70, true, 1, st.cc);
  if (st.cc == 'y') st.massspectra = false;
}

// The accumulator column takes the reference values typed in the view.
void ReferencePointMode() {
  for (int k = 1; k <= n__; k++) (*st.Ar)[k] = 0;
  st.FileValues = true; // reference values, not the sums of scans
  st.ScansUnsaved = false;
  st.intomass = true;
  CeyProc(1);
  st.intomass = false;
}

} // namespace

// The indicator modes clear the columns first: scans no file holds are asked about.
void Tools() {
  switch (Choose()) {
  case 1: Oscilloscope(); return;
  case 2:
    if (MayDiscardScans()) IndicatorAndMasses();
    return;
  case 3: Worksheet([] { CeyProc(1); }); return;
  case 4: MassSpectra(); return;
  case 5:
    if (MayDiscardScans()) ReferencePointMode();
    return;
  default: return;
  }
}
