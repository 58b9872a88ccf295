// The data path as a whole: random sequences of measurements, saves, openings and the
// worksheet's undo on the simulated board, whose readings are exact and noise-free, against a
// model of their own that knows how many scans every point's sum holds after every step.
// Every file written must hold, at every point, the board's value per scan times the scale,
// less the zero level chosen for that save, and its header the scan count; at every save the
// accumulator must hold what the model says. A sequence that finds a fault prints its seed
// and its shortest failing prefix. IONVISTA_MODEL_SEEDS ("1-5000", or "17") runs other seeds
// (make model SEEDS=1-5000).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/file_faults.h"
#include "platform/machine/sim_board.h"
#include "shell/startup.h"
#include "state/state.h"
#include "support/support.h"

namespace {

constexpr int kShards = 8;
constexpr int kDefaultSeeds = 200;
constexpr long kMaxSteps = 28;

// ---- The settings of a sequence ----

struct Setup {
  bool calc = true;
  int autoSave = 100, perPoint = 16, cycles = 1, required = 20, reverse = 11;
  bool leastSquares = false, subscanBox = false;
};

Setup RandomSetup(std::mt19937_64 &rng) {
  auto pick = [&](std::initializer_list<int> from) {
    return from.begin()[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
  };
  Setup s;
  s.calc = pick({0, 1}) == 1;
  s.autoSave = pick({1, 2, 3, 5, 100});
  s.perPoint = pick({1, 2, 3, 4});
  s.cycles = pick({1, 1, 2, 3});
  s.required = pick({1, 2, 3});
  s.reverse = pick({11, 22, 33, 44});
  s.leastSquares = pick({0, 0, 1}) == 1;
  s.subscanBox = pick({0, 0, 0, 1}) == 1;
  return s;
}

std::string SettingsOf(const Setup &s) {
  auto sw = [](bool b) { return std::string(b ? "TRUE" : "FALSE"); };
  return SettingsText({{7, sw(s.calc)},
                       {21, std::to_string(s.autoSave)},
                       {24, std::to_string(s.perPoint)},
                       {29, std::to_string(s.required)},
                       {30, sw(s.subscanBox)},
                       {31, std::to_string(s.reverse)},
                       {33, sw(s.leastSquares)},
                       {35, std::to_string(s.cycles)}});
}

// What one scan adds at point p: the board's code there over 1024.
double PerScan(const Setup &s, int p) {
  int dac = s.calc ? 4095 - (p - 1) : p - 1;
  return SimBoardCode(dac) / 1024.0;
}

// ---- What the program must do ----

// The accumulator and the range as they must stand.
struct Memory {
  int scanNumber = 0, first = 0, last = 0;
  std::vector<double> sums;  // first..last
  std::vector<double> slack; // how far each may lie off: a file's last digit, once read back
};

// A file the program must write.
struct Written {
  std::string name, why;
  std::vector<double> values; // the ordinates, line by line
  int decimals = 6;
  bool header = false; // the "Number of scans" line, the only one switched on
  int scans = 0;
  Memory memory; // at the moment it is written
};

// What the program did: a file as it was written, and the memory at that moment.
struct Seen {
  std::string name, text;
  Memory memory;
};

struct Step {
  std::string what;
  size_t keysEnd, scanKeysEnd, filesEnd;
  Memory memory;
};

enum KeyKind { Bksp, Esc, PgUp, PgDn, Left, Right, Letter };
const char *const kKeyNames[] = {"Bksp", "Esc", "PgUp", "PgDn", "Left", "Right", "\"z\""};

// Ordinate decimals with the automatic setting, by the scale of the file.
int Decimals(double scale) {
  if (scale < 150) return 6;
  if (scale <= 15000) return 3;
  return 1;
}

// ---- The model ----

class Model {
public:
  Model(long seed, const Setup &s) : set(s), rng(static_cast<uint64_t>(seed) * 7919 + 13) {
    reverse = fileReverse = s.reverse;
    base.assign(n__ + 2, 0);
    slack.assign(n__ + 2, 0);
    held.assign(n__ + 2, 0);
    inRun.assign(n__ + 2, false);
  }

  std::vector<Step> steps;
  std::string keys;
  std::vector<ScanKey> scanKeys;
  std::vector<Written> files;

  // Builds the whole sequence: a new measurement first, random steps, and QUIT.
  void Build() {
    // The settings question (Yes: they are read and written) and the board (Yes).
    Key("Enter");
    Key("Enter");
    MenuNewFile();
    Record("FILE, New  file...");
    for (long n = 0; n < kMaxSteps && place != Gone; n++) RandomStep();
    while (place != Gone) {
      if (place == Cursor)
        CursorToPanel();
      else if (place == Panel)
        UpMenu();
      else
        Quit(true);
      Record("the way to QUIT");
    }
  }

private:
  enum Place { Menu, Panel, Cursor, Gone };

  const Setup set;
  std::mt19937_64 rng;
  long conversions = 0;
  Place place = Menu;
  int jo = 1;             // the main menu's lit item, which every button row moves too
  bool alternate = false; // the panel shows New and Delays
  int reverse, fileReverse;
  bool comments = false;

  // The data.
  int b = 1, e = 376, iFirst = 1, iLast = 376;
  int mb = 1, me = 376;      // the range the measurement was scanned over
  bool values = false;       // a file's ordinates stand in the accumulator
  std::vector<int> held;     // scans each point's sum holds, by point
  std::vector<double> base;  // what a point held before them: a file's ordinate, or 0
  std::vector<double> slack; // a unit of the last digit the ordinate was read with
  std::vector<bool> inRun;   // measured by the unfinished scan
  int scanNumber = 0;
  bool unsaved = false;
  std::string name;                                // the name in force, ".dat" included
  std::map<std::string, std::vector<double>> disk; // the files and what the loader reads
  std::map<std::string, bool> headers;             // the files written with a header
  std::map<std::string, double> decimals;          // a unit of each file's last digit
  int names = 0;

  // The curve procedure.
  int scanDir = 0, scanPos = 0;
  bool open = false, partialScan = false, halted = false;
  bool scanDone = false;    // a scan was completed since the curve procedure began
  bool keyInBuffer = false; // Bksp or Esc waits for the cursor view

  int Random(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }

  void Key(const std::string &k) { keys += "wait 1 " + k + "\n"; }
  void Keys(const std::string &k, int n) {
    for (int i = 0; i < n; i++) Key(k);
  }
  void Type(const std::string &text) { Key("\"" + text + "\""); }

  Memory Now() const {
    Memory m;
    m.scanNumber = scanNumber;
    m.first = b;
    m.last = e;
    const std::vector<double> s = Sums();
    for (int p = b; p <= e; p++) {
      m.sums.push_back(s[p]);
      m.slack.push_back(slack[p]);
    }
    return m;
  }

  // What the accumulator holds by point: the board's value per scan times the scans the
  // point holds, over what it held before them.
  std::vector<double> Sums() const {
    std::vector<double> s(n__ + 2, 0);
    for (int p = 1; p <= n__; p++) s[p] = base[p] + held[p] * PerScan(set, p);
    return s;
  }

  // With IONVISTA_MODEL_SNAPS set, the screen after each step goes to stepN.png there.
  void Record(const std::string &what) {
    if (std::getenv("IONVISTA_MODEL_SNAPS"))
      keys += "snap step" + std::to_string(steps.size() + 1) + "\n";
    steps.push_back({what, keys.size(), scanKeys.size(), files.size(), Now()});
  }

  // A red question of the work: the buttons or the letters; true for Yes.
  bool AnswerWorkQuestion(bool yes) {
    if (Chance(0.3)) {
      Type(yes ? "y" : "n");
      jo = 1;
    } else {
      if (!yes) Key("Right");
      Key("Enter");
      jo = yes ? 1 : 2;
    }
    return yes;
  }
  // A question that takes only its buttons.
  void AnswerButtons(bool yes) {
    if (!yes) Key("Right");
    Key("Enter");
    jo = yes ? 1 : 2;
  }

  void PickMenu(int item) {
    Keys("Right", (item - jo + 6) % 6);
    Key("Enter");
    jo = item;
  }

  // Scans that no file holds are asked about; true when the way goes on.
  bool MayDiscard() {
    if (!unsaved) return true;
    bool yes = AnswerWorkQuestion(Chance(0.7));
    if (yes) unsaved = false;
    return yes;
  }

  void AutoSavePrompt() {
    if (name.empty()) return;
    if (!AnswerWorkQuestion(Chance(0.6))) name.clear();
  }

  int Complete() const { return scanNumber - (open ? 1 : 0); }
  bool WholeDataShown() const { return b <= iFirst && e >= iLast; }

  // ---- Steps ----

  void RandomStep() {
    switch (place) {
    case Menu: {
      int r = Random(0, 99);
      if (r < 35) {
        PickMenu(4);
        EnterPanel();
        Record("Curve");
      } else if (r < 55) {
        SaveAs();
      } else if (r < 67) {
        MenuNewFile();
        Record("FILE, New  file...");
      } else if (r < 82 && !disk.empty()) {
        OpenFile();
      } else if (r < 90) {
        WorksheetUndo();
      } else {
        Quit(Chance(0.5));
        Record("QUIT");
      }
      return;
    }
    case Panel: {
      int r = Random(0, 99);
      if (r < 18)
        Start();
      else if (r < 30)
        Stop();
      else if (r < 50)
        Continue();
      else if (r < 58)
        Calibrate();
      else if (r < 76)
        PanelSave();
      else if (r < 82 && alternate)
        PanelNew();
      else
        UpMenu();
      return;
    }
    case Cursor:
      if (Chance(0.55)) {
        CursorToPanel();
        Record("the cursor view: Enter");
      } else {
        Wake();
        Type("c");
        ContinueScans();
        Phase();
        Record("the cursor view: c");
      }
      return;
    case Gone: return;
    }
  }

  // The curve procedure begins afresh on its scan panel.
  void EnterPanel() {
    scanDone = false;
    scanDir = 0;
    partialScan = false;
    halted = false;
    alternate = false;
    place = Panel;
  }

  // The cursor view's first key only wakes it, unless a key of the run waits for it.
  void Wake() {
    if (!keyInBuffer) Type("1");
    keyInBuffer = false;
  }

  void CursorToPanel() {
    Wake();
    Key("Enter");
    alternate = false;
    place = Panel;
  }

  void PanelPick(int item) {
    Keys("Right", item - 1);
    Key("Enter");
  }

  void Start() {
    if (alternate) {
      Key("Down"); // New becomes Start again
      alternate = false;
    }
    PanelPick(1);
    if (!MayDiscard()) {
      Record("Start, No to discarding");
      return;
    }
    AutoSavePrompt();
    NewMeasurement();
    halted = false;
    Phase();
    Record("Start");
  }

  void NewMeasurement() {
    mb = b;
    me = e;
    for (int p = b; p <= e; p++) {
      base[p] = 0;
      slack[p] = 0;
      held[p] = 0;
      inRun[p] = false;
    }
    scanNumber = 0;
    scanDir = 0;
    partialScan = false;
    open = false;
    values = false;
    unsaved = false;
    scanDone = false;
  }

  // Before a scan of this visit to the curve is complete, Stop keeps the unfinished one.
  void Stop() {
    PanelPick(2);
    halted = true;
    if (scanDone) TakeOut();
    place = Cursor;
    Record("Stop");
  }

  void Continue() {
    PanelPick(3);
    AutoSavePrompt();
    std::string what = values ? "Continue on a file's data" : "Continue";
    ContinueScans();
    Phase();
    Record(what);
  }

  // A file's ordinates are not a measurement to go on with: a new one begins.
  void ContinueScans() {
    if (values) {
      NewMeasurement();
      halted = false;
      return;
    }
    b = mb; // the measurement goes on over its own range
    e = me;
    if (partialScan) {
      scanNumber++;
      open = true;
      for (int p = b; p <= e; p++) inRun[p] = false;
    }
    partialScan = false;
    halted = false;
  }

  void Calibrate() {
    PanelPick(4);
    if (Chance(0.25)) {
      Key("Esc");
      Record("Calibr, Esc");
      return;
    }
    Key("Enter"); // SF6
    halted = false;
    TakeOut();
    fileReverse = reverse;
    Wake(); // the curve view after the shift
    Key("Enter");
    alternate = false;
    Record("Calibr");
  }

  // The unfinished scan out of the sums; the run is then measured again from its start.
  void TakeOut() {
    if (open) {
      scanNumber--;
      for (int p = mb; p <= me; p++)
        if (inRun[p]) {
          held[p]--;
          inRun[p] = false;
        }
      open = false;
      partialScan = true;
      if (scanNumber == 0) unsaved = false;
    }
    if (scanDir == 1) scanPos = mb;
    if (scanDir == -1) scanPos = me;
  }

  void PanelSave() {
    PanelPick(5);
    if (!halted && AnswerWorkQuestion(Chance(0.3))) {
      Record("Save, Yes to pressing Stop first");
      return;
    }
    std::vector<double> s = Sums();
    int first = b, last = e, scans = values ? 1 : scanNumber;
    Held(first, last);
    std::string what = "Save";
    if (open && Complete() >= 1) {
      for (int p = b; p <= e; p++)
        if (inRun[p]) s[p] -= PerScan(set, p);
      scans = Complete();
      what += " (the unfinished scan left out)";
    } else if (open) {
      int partFirst, partLast;
      MeasuredPart(partFirst, partLast);
      what += " (the first scan's measured part)";
      scans = 0;
      if (partFirst <= partLast) {
        first = partFirst;
        last = partLast;
        scans = 1;
      }
    }
    SaveDialog(s, first, last, values ? 1.0 : 1.0, scans, what);
    alternate = true;
  }

  // The points the unfinished scan holds, when they make a curve of two points at least.
  void MeasuredPart(int &first, int &last) const {
    first = me + 1;
    last = mb - 1;
    for (int p = mb; p <= me; p++)
      if (inRun[p]) {
        first = std::min(first, p);
        last = std::max(last, p);
      }
    if (last - first < 1) last = first - 1;
  }

  void PanelNew() {
    PanelPick(1);
    if (!MayDiscard()) {
      Record("New, No to discarding");
      return;
    }
    NewFileDialog();
    alternate = false;
    Record("New");
  }

  void UpMenu() {
    PanelPick(7);
    if (Complete() >= 1) {
      if (open) TakeOut();
    } else if (open) {
      int first, last;
      MeasuredPart(first, last);
      if (first <= last) {
        b = mb = first;
        e = me = last;
        for (int p = b; p <= e; p++) inRun[p] = false;
        open = false;
      } else {
        TakeOut();
      }
    }
    open = false;
    place = Menu;
    Record("Up menu");
  }

  void Quit(bool yes) {
    PickMenu(6);
    if (unsaved) {
      if (!AnswerWorkQuestion(yes)) return;
    }
    place = Gone;
  }

  void SaveAs() {
    PickMenu(1);
    Key("Down");
    Key("Down");
    Key("Enter");
    int first = b, last = e;
    Held(first, last);
    SaveDialog(Sums(), first, last, 1.0, values ? 1 : scanNumber, "FILE, Save as...");
  }

  // What a save of the data as it stands writes: beyond the measurement's range no point
  // holds its scans.
  void Held(int &first, int &last) const {
    if (values || scanNumber == 0) return;
    first = std::max(first, mb);
    last = std::min(last, me);
  }

  void MenuNewFile() {
    PickMenu(1);
    Key("Down");
    Key("Enter");
    if (!MayDiscard()) return;
    NewFileDialog();
    EnterPanel();
  }

  // The energy just below point p's, which the range search stops at.
  static std::string EnergyOf(int p) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", (p - 1) * 0.004 - 0.001);
    return text;
  }

  // No calibration, a DAC step of 1, a small range that often holds the board's line, and a
  // name now and then; the settings are read when it opens and written when it closes.
  void NewFileDialog() {
    reverse = fileReverse;
    int first = Random(0, 3) == 0 ? Random(2, 60) : Random(170, 196);
    int last = first + Random(4, 30);
    Keys("Down", 5); // the highlight starts on item 2
    Key("Enter");
    Type("0");
    Key("Enter");
    Keys("Up", 6);
    Key("Enter");
    Type("1");
    Key("Enter");
    Key("Enter");
    Type(EnergyOf(first));
    Key("Enter");
    Key("Enter");
    Type(EnergyOf(last));
    Key("Enter");
    name.clear();
    if (Chance(0.6)) {
      std::string typed = "N" + std::to_string(++names);
      Keys("Up", 4);
      Key("Enter");
      Key("Del");
      Type(typed);
      Key("Enter");
      name = typed + ".dat";
      Key("Up");
      Key("Up");
      Key("Enter");
    } else {
      Keys("Down", 7);
      Key("Enter");
    }
    b = iFirst = first;
    e = iLast = last;
    fileReverse = reverse;
  }

  void OpenFile() {
    PickMenu(1);
    Key("Enter");
    std::vector<std::string> listed;
    for (const auto &f : disk) listed.push_back(f.first); // the picker's order, by bytes
    int n = Random(1, std::min<int>(10, int(listed.size())));
    Keys("Down", n - 1);
    Key("Enter");
    name = "NONAME01.dat";
    const std::string &file = listed[n - 1];
    if (!MayDiscard()) {
      Record("FILE, Open file... " + file + ", No to discarding");
      return;
    }
    if (headers[file]) AnswerButtons(false); // no comments shown
    const std::vector<double> &v = disk[file];
    if (v.size() < 2) {
      Key("Enter"); // "This file is empty !!!"
      Record("FILE, Open file... " + file + " (one point)");
      return;
    }
    b = 1;
    e = int(v.size());
    iLast = e;
    for (int p = b; p <= e; p++) {
      base[p] = v[p - 1];
      slack[p] = decimals[file];
      held[p] = 0;
    }
    values = true;
    unsaved = false;
    Type("1"); // the curve view
    Key("Enter");
    Record("FILE, Open file... " + file);
  }

  void WorksheetUndo() {
    PickMenu(5);
    Key("Down");
    Key("Down");
    Key("Enter");
    Key("Up");
    Key("Up");
    Key("Enter");
    bool yes = Chance(0.8);
    AnswerButtons(yes);
    if (yes) {
      Type("1"); // the curve view
      Key("Enter");
    }
    Record(yes ? "TOOLS, worksheet, undo" : "TOOLS, worksheet, undo, No");
  }

  // ---- A save: its options, its name ----

  void SaveDialog(const std::vector<double> &s, int first, int last, double scale, int scans,
                  const std::string &why) {
    double lowest = 1.7e38;
    for (int p = first; p <= last; p++) lowest = std::min(lowest, s[p]);
    double zero = 0;
    bool zeroTyped = false;
    std::string what = why;
    int edits = Random(0, 3);
    for (int i = 0; i < edits; i++) {
      switch (Random(0, 2)) {
      case 0: {
        static const char *const scales[] = {"0.5", "1", "2", "5", "15", "150", "1500", "20000"};
        std::string text = scales[Random(0, 7)];
        Key("Enter");
        Type(text);
        Key("Enter");
        scale = std::atof(text.c_str());
        what += ", scale " + text;
        break;
      }
      case 1: {
        int n = Random(0, 5);
        Key("Down");
        Key("Enter");
        Type(std::to_string(n));
        Key("Enter");
        if (n > 0) scans = n; // 0 is refused
        what += ", " + std::to_string(n) + " scans";
        break;
      }
      default: {
        static const char *const zeros[] = {"-3", "-0.5", "0", "0.1", "0.25"};
        std::string text = zeros[Random(0, 4)];
        Keys("Down", 4);
        Key("Enter");
        Type(text);
        Key("Enter");
        zero = std::atof(text.c_str());
        zeroTyped = true;
        what += ", zero level " + text;
        break;
      }
      }
    }
    if (!comments && Chance(0.3)) {
      Keys("Down", 5);
      Key("Enter");
      Key("Space");
      comments = true;
      Key("Esc");
      Keys("Down", 3); // the comment editor starts on line 2: line 5, the scan count
      Key("Enter");
      Key("Space");
      Key("Esc");
    } else {
      Key("Esc");
      if (comments) Key("Esc");
    }
    if (!zeroTyped) zero = lowest * scale / std::max(scans, 1);
    name = "NONAME01.dat";
    if (Chance(0.2)) {
      Key("Esc");
      Record(what + ", cancelled in the picker");
      return;
    }
    std::string typed = "S" + std::to_string(++names);
    Key("Enter");
    Key("Del");
    Type(typed);
    Key("Enter");
    name = typed + ".dat";
    Write(name, s, first, last, scale, scans, zero, what);
    Record(what + " as " + name);
  }

  void Write(const std::string &file, const std::vector<double> &s, int first, int last,
             double scale, int scans, double zero, const std::string &why) {
    Written w;
    w.name = file;
    w.why = why;
    w.decimals = Decimals(scale);
    w.header = comments;
    w.scans = scans;
    for (int p = first; p <= last; p++)
      w.values.push_back(s[p] * scale / std::max(scans, 1) - zero);
    w.memory = Now();
    files.push_back(w);
    std::vector<double> read;
    for (double v : w.values) {
      char text[400];
      std::snprintf(text, sizeof text, "%.*f", w.decimals, v);
      read.push_back(std::atof(text));
    }
    disk[file] = read;
    headers[file] = comments;
    decimals[file] = std::pow(10.0, -w.decimals);
    unsaved = false;
  }

  // ---- The scans ----

  // The keys a run meets: now and then one, at its first or last point or anywhere, while the
  // point is read; a run past the required count ends with Esc or Backspace.
  struct Plan {
    int point = 0, conversion = 0;
    KeyKind key = Letter;
  };

  Plan PlanRun(bool backward, bool mustEnd, int from) {
    Plan plan;
    if (!mustEnd && !Chance(0.5)) return plan;
    int first = backward ? b : from, last = backward ? from : e;
    int r = Random(0, 9);
    plan.point = r < 3   ? (backward ? last : first)
                 : r < 6 ? (backward ? first : last)
                         : Random(first, last);
    int per = std::clamp(set.perPoint, 1, 32) * std::clamp(set.cycles, 1, 32);
    int c = Random(0, 3);
    plan.conversion = c == 0 ? 1 : c == 1 ? per : Random(1, per);
    static const KeyKind kinds[] = {Bksp, Bksp, Esc, Esc, PgUp, PgDn, Left, Right, Letter, Letter};
    plan.key = mustEnd ? (Chance(0.5) ? Esc : Bksp) : kinds[Random(0, 9)];
    if ((plan.key == Left || plan.key == Right) && !WholeDataShown()) plan.key = Letter;
    return plan;
  }

  void AutoSaveWrite(const std::string &why) { Write(name, Sums(), b, e, 1.0, scanNumber, 0, why); }

  void Phase() {
    bool resume = scanDir != 0;
    bool backward = resume ? scanDir == -1 : reverse == 22 || reverse == 44;
    scanDir = 0;
    bool finish = false, escWaits = false;
    for (;;) {
      if (!resume) {
        scanNumber++;
        open = true;
        for (int p = b; p <= e; p++) inRun[p] = false;
        scanPos = backward ? e : b;
      }
      // The run's count once it is complete: beyond the required one, nothing ends it.
      bool mustEnd = !finish && !escWaits && scanNumber > set.required;
      Plan plan = finish || escWaits ? Plan{} : PlanRun(backward, mustEnd, scanPos);
      const int per = std::clamp(set.perPoint, 1, 32) * std::clamp(set.cycles, 1, 32);
      while (scanPos >= b && scanPos <= e) {
        int p = scanPos;
        bool keyHere = plan.point == p && plan.point != 0;
        if (keyHere)
          scanKeys.push_back(KeyAtConversion(conversions + plan.conversion, kKeyNames[plan.key]));
        bool abandoned = keyHere && plan.key == Bksp && p == b;
        conversions += abandoned ? plan.conversion : per;
        if (!abandoned) {
          held[p]++;
          inRun[p] = true;
          if (scanNumber == 1) unsaved = true;
        }
        scanDir = backward ? -1 : 1;
        scanPos = abandoned ? p : p + scanDir;
        if (keyHere && plan.key == Bksp) {
          keyInBuffer = true;
          place = Cursor;
          return;
        }
        if (keyHere && plan.key == Esc) {
          finish = true;
          escWaits = true;
        }
      }
      open = false;
      for (int p = b; p <= e; p++) inRun[p] = false;
      unsaved = true;
      scanDone = true;
      bool autoSave = !name.empty() && set.autoSave > 0 && scanNumber % set.autoSave == 0;
      if (autoSave) AutoSaveWrite("the automatic save after scan " + std::to_string(scanNumber));
      if (scanNumber == set.required) finish = true;
      if (finish && !name.empty() && !autoSave) AutoSaveWrite("the end of a named measurement");
      if (backward && reverse == 22) reverse = 11;
      if (finish) {
        halted = true;
        scanPos = backward ? b : e;
        scanDir = 0;
        keyInBuffer = escWaits;
        place = Cursor;
        return;
      }
      backward = backward ? reverse == 22 || reverse == 44 : reverse != 33;
      resume = false;
    }
  }
};

// ---- Running the program on a sequence ----

struct Outcome {
  int halt = -1;
  std::vector<Seen> seen;
  Memory memory; // at the end
};

Memory ProgramMemory() {
  Memory m;
  m.scanNumber = st.ScanNumber;
  m.first = st.beginplot;
  m.last = st.endplot;
  if (st.Ar)
    for (int p = std::max(m.first, 1); p <= std::min(m.last, n__); p++)
      m.sums.push_back((*st.Ar)[p]);
  return m;
}

Outcome RunSequence(const Setup &set, const std::string &keys, const std::vector<ScanKey> &scan) {
  WorkingDir dir("model");
  MachineOptions opt;
  opt.simConversionUs = 5;
  opt.maxSeconds = 20000; // a run that never ends fails instead of hanging
  opt = WithSettings(SettingsOf(set), opt);
  if (const char *snaps = std::getenv("IONVISTA_MODEL_SNAPS")) opt.snapDir = snaps;
  Outcome out;
  StartMachine(keys, opt);
  PressAtConversions(scan);
  WatchWrittenFiles([&](const std::string &path) {
    std::string base = std::filesystem::path(path).filename().string();
    if (base.size() < 4 || base.substr(base.size() - 4) != ".dat") return;
    out.seen.push_back({base, ReadFileText(path), ProgramMemory()});
  });
  out.halt = RunUntilHalt(IonVista);
  if (out.halt != 0) out.memory = ProgramMemory();
  WatchWrittenFiles(nullptr);
  StopMachine();
  return out;
}

std::string CompareMemory(const Memory &want, const Memory &got) {
  std::ostringstream why;
  if (got.scanNumber != want.scanNumber)
    why << "the scan count is " << got.scanNumber << ", the model has " << want.scanNumber;
  else if (got.first != want.first || got.last != want.last)
    why << "the range is " << got.first << ".." << got.last << ", the model has " << want.first
        << ".." << want.last;
  else
    for (size_t i = 0; i < want.sums.size() && i < got.sums.size(); i++)
      if (std::fabs(got.sums[i] - want.sums[i]) >
          std::max(1e-9 * std::max(1.0, std::fabs(want.sums[i])), want.slack[i])) {
        why << "point " << want.first + int(i) << " sums " << got.sums[i] << ", the model has "
            << want.sums[i];
        break;
      }
  return why.str();
}

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find("\r\n", from);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

std::string CompareFile(const Written &want, const Seen &got) {
  std::ostringstream why;
  if (got.name != want.name) {
    why << "the program wrote " << got.name << " where the model writes " << want.name;
    return why.str();
  }
  std::string memory = CompareMemory(want.memory, got.memory);
  if (!memory.empty()) return "while writing " + want.name + ": " + memory;
  std::vector<std::string> lines = Lines(got.text);
  size_t data = 0;
  if (want.header) {
    char line[64];
    std::snprintf(line, sizeof line, "< Number of scans %3d ", want.scans);
    if (lines.empty() || lines[0] != line) {
      why << want.name << ": the header reads \"" << (lines.empty() ? "" : lines[0])
          << "\", the model has \"" << line << "\"";
      return why.str();
    }
    data = 1;
  }
  if (lines.size() - data != want.values.size()) {
    why << want.name << " holds " << lines.size() - data << " points, the model "
        << want.values.size();
    return why.str();
  }
  for (size_t i = 0; i < want.values.size(); i++) {
    const std::string &line = lines[data + i];
    size_t blank = line.find(' ');
    std::string y = blank == std::string::npos ? "" : line.substr(blank + 1);
    size_t point = y.find('.');
    bool form = point != std::string::npos && int(y.size() - point - 1) == want.decimals &&
                y.find_first_not_of("-.0123456789") == std::string::npos;
    double v = form ? std::atof(y.c_str()) : NAN;
    double tolerance =
        0.5000001 * std::pow(10.0, -want.decimals) + 1e-12 * std::fabs(want.values[i]);
    if (!form || !(std::fabs(v - want.values[i]) <= tolerance)) {
      char expected[400];
      std::snprintf(expected, sizeof expected, "%.*f", want.decimals, want.values[i]);
      why << want.name << " line " << data + i + 1 << " (point " << want.memory.first + int(i)
          << "): " << y << ", the model has " << expected;
      return why.str();
    }
  }
  return "";
}

// The first way the program's run differs from the model's steps up to `upTo`, or nothing.
std::string Check(const Outcome &out, const std::vector<Written> &files, size_t filesEnd,
                  bool whole, const Memory &end) {
  for (size_t i = 0; i < std::min(out.seen.size(), filesEnd); i++) {
    std::string why = CompareFile(files[i], out.seen[i]);
    if (!why.empty()) return files[i].why + ": " + why;
  }
  if (out.seen.size() != filesEnd) {
    std::ostringstream why;
    why << "the program wrote " << out.seen.size() << " files, the model " << filesEnd;
    if (out.seen.size() > filesEnd)
      why << " (the next: " << out.seen[filesEnd].name << ")";
    else
      why << " (the next: " << files[out.seen.size()].name << ", " << files[out.seen.size()].why
          << ")";
    return why.str();
  }
  if (whole) {
    if (out.halt != 0)
      return "the program ended with " + std::to_string(out.halt) + ", not at QUIT";
    return "";
  }
  if (out.halt != 3)
    return "the program ended with " + std::to_string(out.halt) + " before the keys ran out";
  std::string memory = CompareMemory(end, out.memory);
  return memory.empty() ? "" : "after the last step: " + memory;
}

struct Figures {
  long sequences = 0, steps = 0, files = 0, scanKeys = 0;
};

// Runs one seed; a failure says the seed, the shortest failing prefix and its keys.
void RunSeed(long seed, Figures &figures) {
  std::mt19937_64 setupRng(static_cast<uint64_t>(seed));
  Setup set = RandomSetup(setupRng);
  Model model(seed, set);
  model.Build();
  Outcome out = RunSequence(set, model.keys, model.scanKeys);
  std::string why = Check(out, model.files, model.files.size(), true, {});
  figures.sequences++;
  figures.steps += long(model.steps.size());
  figures.files += long(out.seen.size());
  figures.scanKeys += long(model.scanKeys.size());
  if (why.empty()) return;
  // The shortest prefix of steps that already fails.
  size_t n = 1;
  std::string prefixWhy;
  for (; n <= model.steps.size(); n++) {
    const Step &s = model.steps[n - 1];
    std::vector<ScanKey> keys(model.scanKeys.begin(), model.scanKeys.begin() + long(s.scanKeysEnd));
    // A key held back for the next read, which no place takes for anything: a prefix that ends
    // in a scan goes on to its end instead of running out of keys while the scan polls.
    Outcome part = RunSequence(set, model.keys.substr(0, s.keysEnd) + "wait 1 \"1\"\n", keys);
    prefixWhy = Check(part, model.files, s.filesEnd, false, s.memory);
    if (!prefixWhy.empty()) break;
  }
  std::ostringstream report;
  report << "seed " << seed << " (IONVISTA_MODEL_SEEDS=" << seed << "): " << why << "\n";
  report << "settings: Calc " << set.calc << ", AutoSave " << set.autoSave << ", sub-scans "
         << set.perPoint << ", cycles " << set.cycles << ", required " << set.required << ", mode "
         << set.reverse << ", least squares " << set.leastSquares << "\n";
  if (n <= model.steps.size()) {
    report << "shortest failing prefix: " << n << " steps: " << prefixWhy << "\n";
    for (size_t i = 0; i < n; i++) report << "  " << i + 1 << ". " << model.steps[i].what << "\n";
    const Step &s = model.steps[n - 1];
    report << "scan keys (conversion: key):";
    for (size_t i = 0; i < s.scanKeysEnd; i++)
      report << " " << model.scanKeys[i].conversion << ":" << int(model.scanKeys[i].scan);
    report << "\nkeys:\n" << model.keys.substr(0, s.keysEnd);
  } else {
    report << "no prefix fails alone; steps:\n";
    for (size_t i = 0; i < model.steps.size(); i++)
      report << "  " << i + 1 << ". " << model.steps[i].what << "\n";
  }
  ADD_FAILURE() << report.str();
}

// The seeds IONVISTA_MODEL_SEEDS names ("1-200", "5,9-12"), or 1..200.
std::vector<long> Seeds() {
  std::vector<long> seeds;
  const char *env = std::getenv("IONVISTA_MODEL_SEEDS");
  std::string text = env && *env ? env : "1-" + std::to_string(kDefaultSeeds);
  std::stringstream parts(text);
  std::string part;
  while (std::getline(parts, part, ',')) {
    size_t dash = part.find('-');
    long from = std::atol(part.c_str());
    long to = dash == std::string::npos ? from : std::atol(part.c_str() + dash + 1);
    for (long s = from; s <= to; s++) seeds.push_back(s);
  }
  return seeds;
}

class DataPathModel : public ::testing::TestWithParam<int> {};

TEST_P(DataPathModel, EveryFileHoldsTheMeanItClaims) {
  Figures figures;
  for (long seed : Seeds())
    if (seed % kShards == GetParam()) RunSeed(seed, figures);
  std::printf("shard %d: %ld sequences, %ld steps, %ld files checked, %ld keys during scans\n",
              GetParam(), figures.sequences, figures.steps, figures.files, figures.scanKeys);
}

INSTANTIATE_TEST_SUITE_P(Shards, DataPathModel, ::testing::Range(0, kShards));

} // namespace
