// The File menu and the file picker on key scripts: its pages, the save path with its checks
// and questions, the ways out, and names and files that must do no harm.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <thread>

#include "files/dat_file.h"
#include "files/file_menu.h"
#include "platform/files/files.h"
#include "platform/graph/fonts.h"
#include "platform/graph/graph.h"
#include "platform/machine/runtime.h"
#include "state/state.h"
#include "support/checks.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;

constexpr int EntryCells = 14;

// The text of n character cells of the 8 x 8 font from (x, y): each cell read as the glyph
// whose dots are the pixels for which ink holds; '?' for a cell that is no glyph. A blank
// cell reads as a space.
std::string TextAt(int x, int y, int n, const std::function<bool(int)> &ink) {
  std::string text;
  for (int i = 0; i < n; i++) {
    uint8_t cell[8] = {};
    for (int row = 0; row < 8; row++)
      for (int col = 0; col < 8; col++)
        if (ink(GetPixel(x + 8 * i + col, y + row))) cell[row] |= uint8_t(0x80 >> col);
    std::optional<char> glyph;
    for (int k = 0; k < 256 && !glyph; k++) {
      uint8_t c = uint8_t(' ' + k);
      if (std::equal(cell, cell + 8, BitmapGlyph(c))) glyph = char(c);
    }
    text += glyph.value_or('?');
  }
  return text;
}

std::string InkText(int x, int y, int n, int ink) {
  return TextAt(x, y, n, [ink](int c) { return c == ink; });
}

// A red window from (x1, 150) to x2 shows text centred dy below its top edge.
::testing::AssertionResult WindowLine(int x1, int x2, int dy, const std::string &text,
                                      int paper = 4) {
  int n = static_cast<int>(text.size());
  std::string shown =
      TextAt(x1 + (x2 - x1) / 2 - 4 * n, 150 + dy, n, [paper](int c) { return c != paper; });
  if (shown == text) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "\"" << utf8(shown) << "\" instead of \"" << utf8(text) << "\"";
}

// Entry v of the picker: its top edge. Entry 1 stands a pixel higher than the base of the rest.
int EntryTop(int v) {
  return v == 1 ? 54 : 55 + 12 * (v - 1);
}

// The picker's entries as it waits on a fresh page, read down to the first row that is no
// blue entry. Entry 1 is highlighted: an inverted copy one pixel right and two down, which
// leaves out its last character; ink1 is the colour of its text before the inversion.
std::vector<std::string> ShownEntries(int ink1) {
  std::vector<std::string> entries{InkText(53, EntryTop(1) + 4, EntryCells - 1, 15 - ink1)};
  for (int v = 2; GetPixel(51, EntryTop(v) + 6) == 1; v++)
    entries.push_back(InkText(52, EntryTop(v) + 2, EntryCells, 14));
  return entries;
}

// The entries a page must show: the texts padded to the width of an entry, the first
// without its last character.
std::vector<std::string> Entries(std::vector<std::string> texts) {
  for (std::string &t : texts) t.resize(std::max(t.size(), size_t(EntryCells)), ' ');
  texts.front().resize(EntryCells - 1);
  return texts;
}

const std::string kNext = " N e x t     ", kCancel = " C a n c e l ";

// The regular files of the working directory and what they hold.
std::map<std::string, std::string> Files() {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry &e : fs::directory_iterator("."))
    if (e.is_regular_file()) files[e.path().filename().string()] = ReadFileText(e.path());
  return files;
}

// Everything a load may change.
struct Memory {
  std::vector<double> numbers;
  struka comm;
  bool operator==(const Memory &) const = default;
};
Memory InMemory() {
  Memory m{{}, st.comm};
  for (const data__ &p : st.c) m.numbers.insert(m.numbers.end(), {p.x, p.y, double(p.i)});
  m.numbers.insert(m.numbers.end(), st.Ar->begin(), st.Ar->end());
  m.numbers.insert(m.numbers.end(), {double(st.beginplot), double(st.endplot), double(st.i__),
                                     st.voltstep__, double(st.q), st.Nachalo});
  return m;
}

// The screen with the band of the status boxes blanked: the boxes stay after a file dialog.
std::vector<uint8_t> ScreenBesideStatusBoxes() {
  std::vector<uint8_t> screen = Pixels();
  for (int y = 20; y <= 46; y++)
    for (int x = GetMaxX() - 200; x <= GetMaxX() - 2; x++) screen[y * ScreenWidth + x] = 0;
  return screen;
}

const std::string kSpectrum = "1.0 10\r\n1.5 20\r\n2.0 15\r\n";

// Runs in a fresh working directory with a curve in memory.
class FileMenu : public ::testing::Test {
protected:
  void TearDown() override { StopMachine(); }
  void Start(const std::string &script, MachineOptions opt = {}) {
    StartWithPoints(script, opt);
    st.Comments = false;
    for (int k = 1; k <= 376; k++) st.c[k].y = (*st.Ar)[k] = 0.25 * k;
    st.comm[1] = "< before";
  }
  // The picker's halt code, -1 when it returned; opened_ tells whether it opened a file.
  int Picker(int mode) {
    opened_ = false;
    return RunUntilHalt([this, mode] { opened_ = Open_(mode, DataHolds()); });
  }
  bool opened_ = false;
  WorkingDir work_{"files"};
};

TEST_F(FileMenu, FileInTheMainMenuOpensTheMenu) {
  // Up moves the highlight to the last item, whose frame leaves the others' texts alone.
  ASSERT_EQ(RunProgram("Right Enter Enter Enter Up"), 3);
  const std::string items[] = {"Open file...        ", "New  file...   ", "Save as... ",
                               "Print..."};
  for (int i = 1; i <= 4; i++) {
    const std::string &item = items[i - 1];
    EXPECT_EQ(InkText(52, 40 + 12 * (i - 1) + 2, int(item.size()), 14), item) << i;
  }
  // The highlighted item: yellow on blue turns blue on yellow, a pixel right and two down.
  EXPECT_EQ(InkText(53, 40 + 12 * 4 + 4, 6, 1), "Return");
}

TEST_F(FileMenu, EscapeCancelAndReturnChangeNothing) {
  WriteFileText("OLD.dat", kSpectrum);
  struct Case {
    std::function<void()> body;
    const char *what, *keys;
  } cases[] = {
      {File_, "menu", "Esc"},
      {File_, "menu", "Up Enter"}, // Return
      {[] { Open_(1, DataHolds()); }, "open", "Esc"},
      {[] { Open_(1, DataHolds()); }, "open", "Up Enter"}, // Cancel
      {[] { Open_(0, DataHolds()); }, "save", "Esc"},
      {[] { Open_(0, DataHolds()); }, "save", "Up Enter"},
      {[] { Open_(1, DataHolds()); }, "open", "Down Up Up Esc"},
      {[] { Open_(0, DataHolds()); }, "save", "Down Enter \"k\" Esc"}, // a listed file is no target
  };
  for (const Case &c : cases) {
    Start(c.keys);
    st.Scale = 5;
    st.ScanNumber = 7;
    SetFillStyle(LtSlashFill, 8);
    Bar(0, 0, GetMaxX(), GetMaxY());
    std::vector<uint8_t> screen = ScreenBesideStatusBoxes();
    Memory before = InMemory();
    EXPECT_EQ(RunUntilHalt(c.body), -1) << c.what << " " << c.keys;
    EXPECT_TRUE(InMemory() == before) << c.what << " " << c.keys;
    EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"OLD.dat", kSpectrum}}))
        << c.what << " " << c.keys;
    EXPECT_EQ(st.Scale, 5) << c.what << " " << c.keys;
    EXPECT_EQ(st.ScanNumber, 7) << c.what << " " << c.keys;
    EXPECT_TRUE(ScreenBesideStatusBoxes() == screen) << c.what << " " << c.keys;
  }
}

// The save options change the file written, never the measurement in memory, also when the
// picker is left without saving.
TEST_F(FileMenu, SaveAsLeavesTheMeasurementAsItIsAlsoWhenCancelled) {
  // The save options with 15 and 1 scan typed, then Esc in the picker.
  Start(R"(Down Down Enter Enter "15" Enter Down Enter "1" Enter Esc Esc)");
  st.Scale = 5;
  st.ScanNumber = 7;
  EXPECT_EQ(RunUntilHalt(File_), -1);
  EXPECT_EQ(st.Scale, 5);
  EXPECT_EQ(st.ScanNumber, 7);
  EXPECT_TRUE(Files().empty());
}

// "Print..." sends the plot area to the printer channel, bit images first and the
// printer's own line spacing back at the end.
// The menu returns what comes next; the main menu does it.
TEST_F(FileMenu, ItemsThatLeadOnAreLeftToTheCaller) {
  struct Case {
    std::string keys;
    FileNext next;
  } cases[] = {{"Up Up Enter", FileNext::Print},
               {"Down Enter", FileNext::NewMeasurement},
               {"Up Enter", FileNext::Menu},
               {"Esc", FileNext::Menu}};
  for (const Case &c : cases) {
    Start(c.keys);
    st.massspectra = true;
    FileNext next = FileNext::Menu;
    EXPECT_EQ(RunUntilHalt([&] { next = File_(); }), -1) << c.keys;
    EXPECT_EQ(next, c.next) << c.keys;
    EXPECT_EQ(st.massspectra, c.next != FileNext::NewMeasurement)
        << "a new file is for energy scans";
    EXPECT_TRUE(ReadFileText(Started().printer).empty()) << c.keys;
  }
}

TEST_F(FileMenu, PagesOfTenThenEmptyPagesInNameOrder) {
  std::vector<std::string> names;
  for (int k = 1; k <= 23; k++) {
    std::string digits = (k < 10 ? "0" : "") + std::to_string(k);
    names.push_back((k % 3 ? "F" : "f") + digits + (k % 4 ? k % 5 ? ".dat" : ".Dat" : ".DAT"));
    WriteFileText(names.back(), kSpectrum);
  }
  std::sort(names.begin(), names.end());
  // Not listed: a directory, another extension, a hidden file, a longer extension.
  fs::create_directory("DIR.dat");
  for (const char *other : {"notes.txt", ".hidden.dat", "F01.dat.bak"})
    WriteFileText(other, kSpectrum);
  std::string next;
  for (size_t page = 0; page < 5; page++, next += "Up Up Enter ") {
    Start(next);
    EXPECT_EQ(Picker(1), 3) << "page " << page;
    EXPECT_EQ(InkText(52, 42, EntryCells - 1, 0), "     Open    ") << "page " << page;
    std::vector<std::string> want;
    for (size_t k = 10 * page; k < std::min(10 * page + 10, names.size()); k++)
      want.push_back(names[k]);
    want.insert(want.end(), {kNext, kCancel});
    EXPECT_EQ(ShownEntries(14), Entries(want)) << "page " << page;
  }
}

TEST_F(FileMenu, SaveModeShowsTheTypedNameFirst) {
  std::vector<std::string> want{"NONAME01.dat"};
  for (const char *name : {"B.dat", "C.dat", "A.dat", "E.dat", "D.dat"}) {
    WriteFileText(name, kSpectrum);
    want.push_back(name);
  }
  std::sort(want.begin() + 1, want.end());
  want.insert(want.end(), {kNext, kCancel});
  Start("");
  EXPECT_EQ(Picker(0), 3);
  EXPECT_EQ(InkText(52, 42, EntryCells - 1, 0), "   Save as   ");
  EXPECT_EQ(ShownEntries(0), Entries(want));
  EXPECT_EQ(want.size(), 8u);
  EXPECT_EQ(st.filename__, "NONAME01.dat");
}

TEST_F(FileMenu, LongNameIsCutAndPickingItOpensTheWholeName) {
  const std::string name = "a_long_name_of_a_spectrum.dat";
  WriteFileText("A.dat", "5 5\r\n6 6\r\n");
  WriteFileText(name, kSpectrum);
  Start("Down Enter");
  EXPECT_EQ(Picker(1), -1);
  EXPECT_TRUE(opened_) << "for the curve view";
  EXPECT_EQ(st.endplot, 3);
  EXPECT_FLOAT_EQ(st.c[2].x, 1.5f);
  EXPECT_DOUBLE_EQ((*st.Ar)[3], 15);
  EXPECT_EQ(st.filename__, "NONAME01.dat") << "opening names no target";
  Start("");
  Picker(1);
  EXPECT_EQ(InkText(52, EntryTop(2) + 2, EntryCells, 14), name.substr(0, EntryCells - 1) + "~");
}

// Once the page is on the screen, the file goes; picking it then finds nothing.
void RemoveAfterTone(const std::string &log, const std::string &tone, const std::string &file) {
  for (int tries = 0; tries < 2000 && ReadFileText(log).find(tone) == std::string::npos; tries++)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  fs::remove(file);
}

TEST_F(FileMenu, PickedFileThatCannotBeLoadedLeavesTheData) {
  struct Case {
    const char *text;
    bool vanishes;
    int code;
  } cases[] = {
      {"1.0 10\r\n1.5 2..5\r\n", false, 106},
      {"1.0 10\r\n1.5 20\r\n", true, 2},
  };
  for (const Case &c : cases) {
    WriteFileText("PICK.dat", c.text);
    MachineOptions opt;
    if (c.vanishes) opt.clock = "real"; // the key after "x" comes 1.5 s later: time to go
    Start("\"x\" after 1500 Enter", opt);
    Memory before = InMemory();
    std::thread remover;
    if (c.vanishes) remover = std::thread(RemoveAfterTone, Started().log, "tone 350", "PICK.dat");
    EXPECT_EQ(Picker(1), 3) << c.code; // the error window waits
    if (remover.joinable()) remover.join();
    EXPECT_TRUE(InMemory() == before) << c.code;
    EXPECT_TRUE(WindowLine(100, 340, 60, "Input / Output error No " + FormatFixed(c.code, 3, 0)));
  }
}

TEST_F(FileMenu, NameThatLeavesTheDirectoryIsRefused) {
  struct Name {
    const char *name;
    bool local;
  } names[] = {{"DATA.dat", true},
               {"a..b.dat", true},
               {"..dat", true},
               {"a/b.dat", false},
               {"a\\b.dat", false},
               {"..", false},
               {".", false},
               {"..\\x.dat", false},
               {"sub/../x.dat", false},
               {"c:\\tools\\ionvista\\x.dat", false},
               {"", false}};
  for (const Name &n : names) EXPECT_EQ(IsLocalName(n.name), n.local) << n.name;

  // A listed name whose backslashes would lead to a spectrum beside the working directory.
  WriteFileText("OUTSIDE.dat", kSpectrum);
  fs::create_directories("inner/x");
  fs::current_path("inner");
  const std::string name = "x\\..\\..\\OUTSIDE.dat";
  WriteFileText(name, "");
  for (int mode : {1, 0}) {
    Start(mode == 1 ? "Enter" : "Down Enter");
    Memory before = InMemory();
    EXPECT_EQ(Picker(mode), 3) << mode; // the red window waits
    EXPECT_TRUE(InMemory() == before) << mode;
    EXPECT_TRUE(WindowLine(100, 400, 30, "Not a file of this directory !!!")) << mode;
    EXPECT_TRUE(WindowLine(100, 400, 60, "Names with / \\ or .. are refused")) << mode;
  }
}

TEST_F(FileMenu, TypedNameGetsItsExtensionOrTheNameError) {
  struct Case {
    const char *keys;
    const char *file; // nullptr: the name error
  } cases[] = {
      {"Enter Del \"DATA\" Enter", "DATA.dat"},          {"Enter Enter", "NONAME01.dat"},
      {"Enter Del \"ABCDEFGHI\" Enter", "ABCDEFGH.dat"}, // the editor takes eight
      {"Enter Bksp Bksp \"7\" Enter", "NONAME7.dat"},    {"Enter Del Enter", nullptr},
  };
  for (const Case &c : cases) {
    for (const auto &[name, text] : Files()) fs::remove(name);
    Start(c.keys);
    EXPECT_EQ(Picker(0), c.file ? -1 : 3) << c.keys;
    std::map<std::string, std::string> files = Files();
    if (c.file) {
      EXPECT_EQ(st.filename__, c.file) << c.keys;
      st.filename__ = "REF.dat";
      SaveData();
      EXPECT_EQ(files, (std::map<std::string, std::string>{{c.file, ReadFileText("REF.dat")}}))
          << c.keys;
    } else {
      EXPECT_TRUE(files.empty()) << c.keys;
      EXPECT_TRUE(WindowLine(100, 400, 30, "ERROR! Filename characters: a..z,0..9")) << c.keys;
    }
  }
}

TEST_F(FileMenu, DecimalsAndOverwriteQuestionsComeInTheirOrder) {
  enum Ask { None, Decimals, Overwrite };
  struct Case {
    bool exists;
    int afterX, afterY;
    const char *answers;
    Ask waiting; // the question on the screen when the keys run out
    bool saved;
  } cases[] = {
      {false, 3, 0, "", None, true},
      {true, 3, 0, "", Overwrite, false},
      {true, 3, 0, "Enter", None, true},
      {true, 3, 0, "Right Enter", None, false},
      {true, 3, 0, "Left Enter", None, false},
      {false, 2, 0, "", Decimals, false},
      {false, 3, 1, "", Decimals, false},
      {false, 2, 0, "Enter", None, true},
      {false, 2, 0, "Right Enter", None, false},
      {true, 2, 0, "", Decimals, false},
      {true, 2, 0, "Enter", Overwrite, false},
      {true, 2, 0, "Enter Enter", None, true},
      {true, 2, 0, "Right Enter", None, false},
      {true, 2, 0, "Enter Right Enter", None, false},
  };
  const std::string old = "1 1\r\n2 2\r\n";
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.answers) + " exists " + std::to_string(c.exists) + " X " +
                 std::to_string(c.afterX) + " Y " + std::to_string(c.afterY));
    fs::remove("DATA.dat");
    if (c.exists) WriteFileText("DATA.dat", old);
    Start(std::string("Enter Del \"DATA\" Enter ") + c.answers);
    st.afterpointX = c.afterX;
    st.afterpointY = c.afterY;
    EXPECT_EQ(Picker(0), c.waiting == None ? -1 : 3);
    if (c.waiting == Decimals) {
      EXPECT_TRUE(WindowLine(60, 350, 30, cp866("В колонке Х или Y количество цифр ")));
      EXPECT_TRUE(WindowLine(60, 350, 60, cp866("после запятой изменено. Записать?")));
    }
    if (c.waiting == Overwrite) {
      EXPECT_TRUE(WindowLine(50, 350, 30, cp866("Файл DATA.dat уже существует!")));
      EXPECT_TRUE(WindowLine(50, 350, 60, cp866("Переписать? ")));
    }
    EXPECT_EQ(fs::exists("DATA.dat"), c.exists || c.saved);
    std::string file = ReadFileText("DATA.dat");
    st.filename__ = "REF.dat";
    SaveData();
    if (c.saved)
      EXPECT_EQ(file, ReadFileText("REF.dat"));
    else
      EXPECT_EQ(file, c.exists ? old : "");
    fs::remove("REF.dat");
  }
}

TEST_F(FileMenu, FailedSaveKeepsThePreviousFileAndSaysWhy) {
  WriteFileText("DATA.dat", kSpectrum);
  Start("Enter Del \"DATA\" Enter Enter"); // Yes to the overwrite question
  std::optional<FileSizeLimit> full;
  full.emplace(64);
  int halt = Picker(0);
  full.reset();
  EXPECT_EQ(halt, 3); // the error window waits
  EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"DATA.dat", kSpectrum}}));
  EXPECT_TRUE(WindowLine(100, 340, 30, "Error!  E R R R O O R ! ! !"));
  EXPECT_TRUE(WindowLine(100, 340, 60, "Input / Output error No 101"));
}

} // namespace
