// Start-up, the main menu bar and the end of the program.
#include "shell/startup.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cey/device_port.h"
#include "cey/scan_options.h"
#include "cey/scan_panel.h"
#include "files/file_menu.h"
#include "files/new_file.h"
#include "grafik/menu_panels.h"
#include "grafik/message_windows.h"
#include "platform/files/files.h"
#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/machine/runtime.h"
#include "platform/machine/sound_time.h"
#include "print/screen_copy.h"
#include "settings/settings_file.h"
#include "settings/tips.h"
#include "shell/edit_menu.h"
#include "shell/tools_menu.h"
#include "shell/view_menu.h"
#include "state/defaults.h"
#include "state/state.h"

void SetUpPoints() {
  st.voltstep__ = VoltsPerCode;
  st.DACstep = 1;
  st.chc1__ = FormatFixed(st.voltstep__, 4, 3);
  st.beginplot = 1;
  st.i_ = 1;
  st.endplot = 376;
  st.MeasuredFrom = st.beginplot;
  st.MeasuredTo = st.endplot;
  st.i__ = 376;
  st.OscilloBool = false;
  st.AcVolt = 0;
  st.svyazka1 = 0;
  st.c[0] = data__{};
  st.Ar = std::make_unique<Arr>();
  for (int k = 1; k <= n__; k++) {
    st.c[k].x = static_cast<float>((k - 1) * st.voltstep__ + st.c[0].x);
    st.c[k].y = 0;
    st.c[k].i = 0;
    (*st.Ar)[k] = 0;
  }
  st.firsttickstr__ = "auto";
}

namespace {

void PaintBackground() {
  GetFillSettings(st.FillInfo);
  Randomize();
  SetFillStyle(Random(10), 8);
  Bar(0, 0, GetMaxX(), GetMaxY());
  SetFillStyle(st.FillInfo.Pattern, st.FillInfo.Color);
}

// The files shipped with the program that the settings directory holds copies of.
constexpr const char *ShippedFiles[] = {"tipofday.ini", "sample.mas"};

// A save killed between naming its new text and the rename leaves that text beside the file:
// such leftovers of the files IonVista writes go before anything is read.
void ClearKilledSaves() {
  for (const char *name : {SettingsFileName, MassSettingsName})
    RemoveKilledSaves(SettingsDirName + std::string(name));
  for (const char *name : ShippedFiles) RemoveKilledSaves(SettingsDirName + std::string(name));
  for (const char *name : {"*.dat", SettingsFileName, MassSettingsName}) RemoveKilledSaves(name);
}

// A shipped file's bytes into the settings directory; false when they did not all arrive.
bool CopyShipped(const std::string &dir, const std::string &name) {
  if (dir.empty()) return false;
  BinFile from;
  Assign(from, dir + "/" + name);
  Reset(from);
  if (IOResult() != 0) return false;
  std::string bytes(static_cast<size_t>(FileSize(from)), '\0');
  bytes.resize(BlockRead(from, bytes.data(), bytes.size()));
  Close(from);
  if (IOResult() != 0) return false;
  TextFile to;
  Assign(to, SettingsDirName + name);
  RewriteSafe(to);
  Write(to, bytes);
  Close(to);
  return IOResult() == 0;
}

bool WriteDefaultSettings() {
  TextFile file;
  Assign(file, SettingsDirName + std::string(SettingsFileName));
  RewriteSafe(file);
  WriteSettings(file);
  Close(file);
  return IOResult() == 0;
}

// The default settings directory with its files: made at a user's first start, and completed
// at any later one that finds a file missing (a first start on a full disk, a file removed):
// the shipped tips and sample indicator file, and a settings file of the defaults in force
// where none exists anywhere, said in one line on standard error. True when it wrote that
// settings file. A directory that cannot be made, a home that does not exist among them, is
// one line, and the program goes on without settings.
bool FirstStart() {
  if (!SettingsDirIsDefault()) return false;
  const bool isNew = SettingsDirIsNew();
  const char *dir = SettingsDir().c_str();
  if (int err = MakeSettingsDir()) {
    std::fprintf(
        stderr,
        "ionvista: cannot create the settings directory %s (%s); going on without settings\n", dir,
        err == ENOENT ? "its home directory does not exist" : std::strerror(err));
    return false;
  }
  const std::string shipped = ShippedDataDir();
  std::string made, missed, found;
  auto note = [&](const std::string &name, bool ok) { (ok ? made : missed) += " " + name; };
  for (const char *name : ShippedFiles)
    if (!FileExists(SettingsDirName + std::string(name))) note(name, CopyShipped(shipped, name));
  const bool none = !FindSettingsFile(SettingsFileName, found);
  const bool wrote = none && WriteDefaultSettings();
  if (none) note(SettingsFileName, wrote);
  if (made.empty() && missed.empty()) return false;
  std::fprintf(stderr, "ionvista: %s the settings directory %s with%s%s%s\n",
               isNew ? "first start: made" : "completed", dir,
               made.empty() ? " nothing" : made.c_str(), missed.empty() ? "" : "; without",
               missed.c_str());
  return wrote;
}

void OfferSettings() {
  std::string found;
  if (!FindSettingsFile(SettingsFileName, found)) return;
  Window_(170, 150, 460, 230, 9, cp866("Имеется файл  IONVISTA.INI с"), 20,
          cp866("предыдущей настройкой! Загрузить?"), 40, "Y / N", 40, true, 1, st.kkk);
  if (st.kkk == 'y') IniFile(0);
}

void WorkFrame() {
  Window_(50, 50, GetMaxX() - 20, GetMaxY() - 50, 0, "", 0, "", 0, "", 0, false, 1, st.cc);
}

void AssignItems() {
  st.s[1] = "     FILE    ";
  st.s[2] = "    VIEW   ";
  st.s[3] = "    EDIT    ";
  st.s[4] = "    Curve ";
  st.s[5] = "    TOOLS   ";
  st.s[6] = "    QUIT ";
}

void DrawBar() {
  AssignItems();
  for (st.ic = 1; st.ic <= 6; st.ic++) DrawMenu(1, st.ic, 0, 6, 2, st.s[st.ic], 7);
}

[[noreturn]] void EndProgram() {
  CloseGraph();
  NoSound();
  st.Ar.reset();
  Halt(0);
}

// The File menu, and what it leaves to the curve procedure.
void FileMenu() {
  switch (File_()) {
  case FileNext::CurveView: CeyProc(1); return;
  case FileNext::NewMeasurement:
    NewFile({Options, InitDevice});
    CeyProc(0);
    return;
  case FileNext::Print:
    PrintImage(50, 15, GetMaxX() - 20, GetMaxY() - 25, st.PrintWidth, st.PrintHeight);
    return;
  case FileNext::Menu: return;
  }
}

// Enter on item jo; true when the bar must be drawn again.
bool RunItem() {
  switch (st.jo) {
  case 1: FileMenu(); return true;
  case 2: press_it(); return true;
  case 3: changerange(); return false;
  case 4: CeyProc(0); return true;
  case 5: Tools(); return true;
  default:
    if (!MayDiscardScans()) return true;
    EndProgram();
  }
}

// An extended key in the main menu; true when the bar must be drawn again.
bool ExtendedKey() {
  switch (ReadKey()) {
  case kRight: st.jo = st.jo == 6 ? 1 : st.jo + 1; return false;
  case kLeft: st.jo = st.jo == 1 ? 6 : st.jo - 1; return false;
  case kDown: CeyProc(1); return true;
  default:
    Bar(15, 17, 40, GetMaxY() - 22);
    Beep(100, 40);
    Tips(1, "");
    return false;
  }
}

void MainMenu() {
  bool redraw = true;
  for (;;) {
    if (redraw) DrawBar();
    inverse(1, st.jo, true);
    st.cc = ReadKey();
    inverse(1, st.jo, false);
    redraw = false;
    if (st.cc == 13)
      redraw = RunItem();
    else if (st.cc == 0)
      redraw = ExtendedKey();
  }
}
} // namespace

void IonVista() {
  InitGraph();
  SetUpPoints();
  PaintBackground();
  Umolchanie();
  ClearKilledSaves();
  // The settings file just made holds the defaults already in force: nothing to offer.
  if (!FirstStart()) OfferSettings();
  WorkFrame();
  st.DevicePresent = InitDevice();
  Tips(1, "");
  st.jo = 1;
  st.j = 1;
  MainMenu();
}
