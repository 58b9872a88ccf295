// Every way the program writes a file, run with one file operation failing at each step: the
// old file keeps its bytes, no temporary is left beside it, the error window or question
// shows, and the program still goes on to QUIT.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/files/file_faults.h"
#include "platform/graph/fonts.h"
#include "platform/graph/graph.h"
#include "platform/machine/runtime.h"
#include "support/support.h"

namespace {

const std::string kOld = "old bytes\r\n";

// The dots of the 8 x 8 character cell at (x, y): its pixels not of the paper colour.
std::vector<uint8_t> Cell(const std::vector<uint8_t> &screen, int x, int y, int paper) {
  std::vector<uint8_t> cell(8);
  for (int row = 0; row < 8; row++)
    for (int col = 0; col < 8; col++)
      if (screen[(y + row) * ScreenWidth + x + col] != paper) cell[row] |= uint8_t(0x80 >> col);
  return cell;
}

// The glyph a cell shows, '?' for none; of glyphs alike (a blank, Latin and Cyrillic O) the
// first from the space on.
char GlyphOf(const std::vector<uint8_t> &cell) {
  for (int k = 0; k < 256; k++) {
    uint8_t c = uint8_t(' ' + k);
    if (std::equal(cell.begin(), cell.end(), BitmapGlyph(c))) return char(c);
  }
  return '?';
}

// A red window with its left, top and right edges and its centred lines (dy below the top).
struct Window {
  int x1, y1, x2;
  std::vector<std::pair<int, std::string>> lines;
};

::testing::AssertionResult Shows(const std::vector<uint8_t> &screen, const Window &w) {
  for (const auto &[dy, text] : w.lines) {
    int n = static_cast<int>(text.size()), x = w.x1 + (w.x2 - w.x1) / 2 - 4 * n;
    std::string shown;
    bool same = true;
    for (int i = 0; i < n; i++) {
      std::vector<uint8_t> cell = Cell(screen, x + 8 * i, w.y1 + dy, 4);
      same = same && std::equal(cell.begin(), cell.end(), BitmapGlyph(uint8_t(text[i])));
      shown += GlyphOf(cell);
    }
    if (!same)
      return ::testing::AssertionFailure()
             << "\"" << utf8(shown) << "\" instead of \"" << utf8(text) << "\"";
  }
  return ::testing::AssertionSuccess();
}

// The I/O code a failure shows: the layer's own mapping of the errno.
int CodeFor(FileOp op, int err) {
  if (err == EACCES) return 5;
  return err == EIO && op == FileOp::Open ? 5 : 101;
}

Window SaveError(int code) {
  return {100,
          150,
          340,
          {{30, "Error!  E R R R O O R ! ! !"},
           {60, "Input / Output error No " + FormatFixed(code, 3, 0)}}};
}

// The end of a scan draws in the plot's viewport, whose corner is (50, 50).
Window SaveErrorInPlot(int code) {
  Window w = SaveError(code);
  w.x1 += 50;
  w.x2 += 50;
  w.y1 += 50;
  return w;
}

Window SettingsError(int code) {
  return {150,
          150,
          450,
          {{20, cp866("Файл настроек не записан!")},
           {40, cp866("Ошибка ввода/вывода ") + std::to_string(code)},
           {60, cp866("Прежний файл сохранён.")}}};
}

Window PrinterQuestion(int) {
  return {110, 110, 290, {{15, "Error!!!"}, {30, "Stop printing ?"}}};
}

Window PrinterEndNotice(int) {
  return {110, 110, 290, {{15, "Error!!!"}, {30, "Printout incomplete"}, {45, "O'K"}}};
}

// A way to write a file: the keys up to the one that makes the program write it, that key (or
// keys), and the keys from there to QUIT when nothing failed. The file already holds kOld.
struct SavePath {
  const char *name;
  std::string file; // as the working directory or the settings directory names it
  bool inSettings;  // the file lies in the settings directory
  bool appends;     // the printer's capture: its old bytes stay as its beginning
  // The last writes, checked only when the printout ends (the last pass's columns, the
  // band's feed and the closing ESC 2): their failure brings endWindow instead of window.
  long endWrites;
  std::string settings; // the settings file at start, when there is one
  std::string before, save, after;
  Window (*window)(int code);
  Window (*endWindow)(int code);
};

// The keys after it wait for the program to read one: the scan and the printout poll the
// keyboard, and a poll would take them.
const std::string kAtRead = " wait 1 ";

const std::string kNoSettingsToMenu = "Right Enter Enter ";
// The settings question (Yes), the board (No) and the notice.
const std::string kSettingsToMenu = "Enter Right Enter Enter ";

const SavePath kPaths[] = {
    {"file menu", "DATA.dat", false, false, 0, "",
     // FILE, "Save as...", the save options as they are, the name, Yes to overwriting.
     kNoSettingsToMenu + "Enter Down Down Enter Esc Enter Del \"DATA\" Enter", "Enter",
     "Left Enter", SaveError, SaveError},
    {"automatic save", "RUN1.dat", false, false, 0, SettingsText({{21, "1"}, {29, "1"}}),
     // FILE, "New  file...": the name RUN1, Yes to overwriting, the header left as it is;
     // leaving probes the board again (No, the notice); on the scan panel Start, Yes to the
     // automatic save, one scan.
     kSettingsToMenu + "Enter Down Enter Up Enter Del \"RUN1\" Enter Enter " + Downs(9) +
         "Enter Enter Enter Enter Enter Esc Enter Right Enter Enter",
     "Enter Enter wait 100000000",
     // The cursor view, back to the panel, "Up menu", QUIT; after a failed save QUIT asks
     // whether to discard the scan no file holds (Yes).
     "Enter Right Enter Left Enter Left Enter Enter", SaveErrorInPlot, SaveErrorInPlot},
    {"settings", "ionvista.ini", true, false, 0, kOld,
     // VIEW, "Return" writes the settings; QUIT is two to the left.
     kSettingsToMenu + "Right Enter", "Enter", "Left Left Enter", SettingsError, SettingsError},
    {"printer", "LPT1.PRN", false, true, 3, "",
     // FILE, "Print...": Yes stops at the question.
     kNoSettingsToMenu + "Enter Up Up", "Enter", "Left Enter", PrinterQuestion, PrinterEndNotice},
};

// A run of one path in a fresh working directory with the file holding kOld.
struct PathRun {
  int halt = -1;
  std::string work, settings;
  std::set<std::string> before; // both directories' entries at start

  std::string File(const SavePath &p) const {
    return (p.inSettings ? settings : work) + "/" + p.file;
  }
  std::set<std::string> Entries() const {
    std::set<std::string> all;
    for (const std::string &name : DirEntries(work)) all.insert("work/" + name);
    for (const std::string &name : DirEntries(settings)) all.insert("settings/" + name);
    return all;
  }
};

PathRun RunPath(const SavePath &p, const std::string &keys, MachineOptions opt = {}) {
  WorkingDir dir(p.name);
  PathRun run;
  run.work = dir.path();
  opt.settingsDir = run.settings = FreshDir("settings");
  opt.printer = "LPT1.PRN";
  if (!p.settings.empty()) WriteFileText(SettingsPath(opt), p.settings);
  if (!p.inSettings) WriteFileText(p.file, kOld);
  run.before = run.Entries();
  run.halt = RunProgram(keys, opt);
  return run;
}

struct Counts {
  long of[5] = {};
};
Counts Taken() {
  Counts c;
  for (FileOp op : {FileOp::Open, FileOp::Write, FileOp::Flush, FileOp::Fsync, FileOp::Rename})
    c.of[int(op)] = FileOpCount(op);
  return c;
}

const char *const kOpNames[] = {"open", "write", "flush", "fsync", "rename"};

struct Fault {
  FileOp op;
  long nth;
  bool atEnd; // one of the path's end writes
};

// The operations the path's own write does, learnt from runs without a fault: of each kind the
// first, and of writes also one in the middle and the last.
std::vector<Fault> FaultsOf(const SavePath &p) {
  PathRun upTo = RunPath(p, p.before);
  EXPECT_EQ(upTo.halt, 3) << p.name;
  Counts first = Taken();
  PathRun whole = RunPath(p, p.before + " " + p.save + kAtRead + p.after);
  EXPECT_EQ(whole.halt, 0) << p.name;
  Counts last = Taken();
  std::string written = ReadFileText(whole.File(p));
  EXPECT_NE(written, kOld) << p.name << ": the path does not write its file";
  if (p.appends)
    EXPECT_EQ(written.substr(0, kOld.size()), kOld) << p.name;
  else
    EXPECT_EQ(last.of[int(FileOp::Rename)] - first.of[int(FileOp::Rename)], 1) << p.name;
  std::vector<Fault> faults;
  for (int k = 0; k < 5; k++) {
    long from = first.of[k] + 1, to = last.of[k];
    if (from > to) continue;
    faults.push_back({FileOp(k), from, false});
    if (FileOp(k) == FileOp::Write) {
      faults.push_back({FileOp(k), (from + to) / 2, false});
      for (long n = std::max(from + 1, to - std::max(p.endWrites, 1L) + 1); n <= to; n++)
        faults.push_back({FileOp(k), n, n > to - p.endWrites});
    }
  }
  return faults;
}

TEST(SaveFaults, EveryStepOfEverySaveFailsSafely) {
  for (const SavePath &p : kPaths) {
    std::vector<Fault> faults = FaultsOf(p);
    EXPECT_GE(faults.size(), p.appends ? 2u : 5u) << p.name;
    for (const Fault &f : faults) {
      for (int err : {ENOSPC, EIO, EACCES}) {
        SCOPED_TRACE(std::string(p.name) + " " + kOpNames[int(f.op)] + ":" + std::to_string(f.nth) +
                     ":" + strerrorname_np(err));
        MachineOptions opt;
        opt.snapDir = FreshDir("snap");
        opt.fileFaultOp = kOpNames[int(f.op)];
        opt.fileFaultNth = f.nth;
        opt.fileFaultErrno = err;
        PathRun run = RunPath(
            p, p.before + " " + p.save + kAtRead + "snap err Enter" + kAtRead + p.after, opt);
        EXPECT_EQ(run.halt, 0);
        std::string now = ReadFileText(run.File(p));
        if (p.appends)
          EXPECT_EQ(now.substr(0, kOld.size()), kOld);
        else
          EXPECT_EQ(now, kOld);
        EXPECT_EQ(run.Entries(), run.before);
        std::vector<uint8_t> screen;
        int w = 0, h = 0;
        ASSERT_TRUE(ReadPng(opt.snapDir + "/err.png", screen, w, h));
        ASSERT_EQ(w, ScreenWidth);
        EXPECT_TRUE(Shows(screen, (f.atEnd ? p.endWindow : p.window)(CodeFor(f.op, err))));
      }
    }
  }
}

} // namespace
