// The File menu and the picker that opens and saves the .dat files of the working directory.
#include "files/file_menu.h"

#include <array>
#include <string>

#include "files/dat_file.h"
#include "files/new_file.h"
#include "files/save_options.h"
#include "grafik/field_editors.h"
#include "grafik/menu_panels.h"
#include "grafik/message_windows.h"
#include "platform/files/files.h"
#include "platform/graph/graph.h"
#include "platform/machine/runtime.h"
#include "state/state.h"

namespace {

constexpr int Level = 2;
constexpr int X0 = 50, Y0 = 40;
constexpr int MenuRight = 240, MenuBottom = 102;
constexpr int PickerRight = 170;
constexpr int FirstEntryY = 54; // entry 1; the entries after it stand one pixel lower
constexpr int EntryBase = 55;
constexpr int EntryWidth = 14; // characters
constexpr int PageFiles = 10;
constexpr int OpenMode = 1, SaveMode = 0;
constexpr size_t LongestName = 12; // eight characters and ".dat"
const std::string TypedName = "NONAME01";
const std::string Extension = ".dat";

// Texts and names of one page: the title, up to ten file entries, "Next" and "Cancel".
struct Page {
  std::array<std::string, PageFiles + 3> text; // text[0] is the title
  std::array<std::string, PageFiles + 3> name; // the whole file name behind a file entry
  int n = 0;                                   // entries before "Next"
};

// A name longer than its entry is shown cut, with a "~" where the rest would be.
std::string EntryText(const std::string &name) {
  if (name.size() <= EntryWidth) return name;
  return name.substr(0, EntryWidth - 1) + "~";
}

std::string Padded(std::string text) {
  if (text.size() < EntryWidth) text.resize(EntryWidth, ' ');
  return text;
}

// Takes the next files of the search, which stays where the page ends; once the listing is
// spent, the pages after it hold no files.
Page BuildPage(int mode, bool &more) {
  Page p;
  if (mode != OpenMode) {
    p.n = 1;
    p.text[1] = TypedName + Extension;
  }
  // The name in force after a page was shown: a spectrum is never written under a name
  // without its extension, which the picker would not list.
  st.filename__ = TypedName + Extension;
  while (more && p.n < PageFiles) {
    p.n++;
    p.name[p.n] = st.DirInfo.Name;
    p.text[p.n] = EntryText(st.DirInfo.Name);
    FindNext(st.DirInfo);
    more = DosError == 0;
  }
  p.text[0] = mode == OpenMode ? "     Open     " : "   Save as    ";
  p.text[p.n + 1] = " N e x t     ";
  p.text[p.n + 2] = " C a n c e l ";
  return p;
}

// In save mode entry 1 is the line the name is typed on, framed like the title.
void DrawPage(int mode, const Page &p) {
  BackGround(X0, Y0, PickerRight, Y0 + 12 * (p.n + 3) + 4, 1);
  DrawMenu(Level, 1, 1, X0, Y0, p.text[0], 7);
  _3DBox(Level, 1, 8);
  DrawMenu(Level, 1, 1, X0, FirstEntryY, Padded(p.text[1]), mode == OpenMode ? 1 : 7);
  if (mode != OpenMode) _3DBox(Level, 1, 8);
  for (int v = 2; v <= p.n + 2; v++) DrawMenu(Level, v, 1, X0, EntryBase, Padded(p.text[v]), 1);
}

void ClosePage() {
  BackGround(X0, Y0, 0, 0, 0);
}

// Only the length is left to check: the editor takes nothing but file-name characters. An
// empty name leaves the bare extension, which names no measurement (and a hidden file).
bool NameFits(const std::string &name) {
  return name.size() > Extension.size() && name.size() <= LongestName;
}

// True on Yes to a red question window.
bool Confirmed(int x1, int x2, const std::string &line1, const std::string &line2) {
  Window_(x1, 150, x2, 300, 4, line1, 30, line2, 60, "Y / N", 90, true, 1, st.kkk);
  return st.kkk == 'y';
}

// The checks before a save, in their order: the name, changed decimals, an existing file.
void SaveUnderCheckedName(const SaveOptions &save) {
  if (!NameFits(st.filename__)) {
    char key = 0;
    Window_(100, 150, 400, 300, 4, "ERROR! Filename characters: a..z,0..9", 30,
            "!@#$%^&()'~-_, must be 1 - 8 letters", 60, "O'K", 90, true, 1, key);
    return;
  }
  if ((st.afterpointX != 3 || st.afterpointY != 0) &&
      !Confirmed(60, 350, cp866("В колонке Х или Y количество цифр "),
                 cp866("после запятой изменено. Записать?")))
    return;
  if (FileExists(st.filename__) &&
      !Confirmed(50, 350, cp866("Файл ") + st.filename__ + cp866(" уже существует!"),
                 cp866("Переписать? ")))
    return;
  Save_(save);
}

// Typed in the entry's own colours; the windows after it write in the colour from before.
void TypeNameAndSave(const SaveOptions &save) {
  int colour = GetColor();
  SetFillStyle(SolidFill, 7);
  SetColor(0);
  ReadStr(Level, 1, 0, TypedName, 8, st.filename__);
  SetColor(colour);
  st.filename__ += Extension;
  ClosePage();
  SaveUnderCheckedName(save);
}

void RefuseName() {
  char key = 0;
  Window_(100, 150, 400, 300, 4, "Not a file of this directory !!!", 30,
          "Names with / \\ or .. are refused", 60, "O'K", 90, true, 1, key);
}

// An existing file is not a target: in save mode its name has to be typed. True when a file
// was opened for the curve view.
bool PickFile(int mode, const std::string &name) {
  FileAttrib(name, false);
  if (mode != OpenMode) {
    ReadWholeKey();
    return false;
  }
  FileAttrib(name, true);
  ClosePage();
  return MayDiscardScans() && LoadSpectrum();
}

enum class Next { Page, Leave, Opened };

Next RunPage(int mode, const Page &p, const SaveOptions &save) {
  int v = 1;
  for (;;) {
    FileAttrib("", false);
    inverse(Level, v, true);
    MenuKey(Level, p.n + 2, v, v);
    if (v == p.n + 1) {
      ClosePage();
      return Next::Page;
    }
    if (v == p.n + 2 || v == 0) {
      ClosePage();
      return Next::Leave;
    }
    if (v == 1 && mode != OpenMode) {
      TypeNameAndSave(save);
      return Next::Leave;
    }
    // A listed name with a directory part would lead out of the working directory.
    if (!IsLocalName(p.name[v])) {
      ClosePage();
      RefuseName();
      return Next::Leave;
    }
    if (PickFile(mode, p.name[v])) return Next::Opened;
    if (mode == OpenMode) return Next::Leave;
  }
}

void AssignItems() {
  st.s[1] = "Open file...        ";
  st.s[2] = "New  file...   ";
  st.s[3] = "Save as... ";
  st.s[4] = "Print...";
  st.s[5] = "Return";
}

} // namespace

bool Open_(int mode, const SaveOptions &save) {
  FindFirst("*.dat", Archive, st.DirInfo);
  bool more = DosError == 0;
  for (;;) {
    Page p = BuildPage(mode, more);
    DrawPage(mode, p);
    Next next = RunPage(mode, p, save);
    if (next != Next::Page) return next == Next::Opened;
  }
}

FileNext File_() {
  BackGround(X0, Y0, MenuRight, MenuBottom, 1);
  AssignItems();
  for (int item = 1; item <= 5; item++) DrawMenu(Level, item, 1, X0, Y0, st.s[item], 1);
  inverse(Level, 1, true);
  int choice = 0;
  MenuKey(Level, 5, 1, choice);
  BackGround(X0, Y0, 0, 0, 0);
  switch (choice) {
  case 1: return Open_(OpenMode, DataHolds()) ? FileNext::CurveView : FileNext::Menu;
  case 2:
    if (!MayDiscardScans()) return FileNext::Menu;
    st.massspectra = false;
    return FileNext::NewMeasurement;
  case 3: {
    SaveOptions save = DataHolds();
    EnterScale(save);
    Open_(SaveMode, save);
    return FileNext::Menu;
  }
  case 4: return FileNext::Print;
  default: return FileNext::Menu;
  }
}
