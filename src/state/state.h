// The program state: every variable that the procedures of IonVista share, in one struct
// with one instance, `st`. A test starts from a fresh instance (st = ProgramState{}).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/files/files.h"
#include "platform/graph/graph.h"

constexpr int n__ = 4096; // points a data column holds

struct data__ {
  float x = 0;  // abscissa
  double y = 0; // displayed ordinate
  int i = 0;    // raw reading of the running scan
};
struct pic__ {
  int x = 0, y = 0;
};
struct BoolXY {
  bool x = false, y = false;
};
constexpr size_t LineChars = 50;            // what a line of a struka holds
using struka = std::array<std::string, 16>; // lines of at most LineChars characters
using Arr = std::array<double, n__ + 1>;    // indexed 1..n__; element 0 is unused
using PArr = std::unique_ptr<Arr>;
using glndata = std::array<double, 33>; // indexed 1..32
constexpr int MaxSubscans = 32;         // sub-scans or cycles a point's working arrays hold

constexpr int MenuLevels = 3;
constexpr int MenuItems = 14; // the largest menu drawn at any level

struct ProgramState {
  // Point data and range.
  std::array<data__, n__ + 2> c{}; // 0..4097; points 1..4096 form the curve
  PArr Ar;                         // the accumulator column (M)
  int beginplot = 0, endplot = 0;
  // The range the measurement in memory was scanned over: its points hold its ScanNumber
  // scans. The plot range may move away from it (a new setup, a closer look); Continue comes
  // back to it.
  int MeasuredFrom = 0, MeasuredTo = 0;
  int i_ = 0, i__ = 0;
  double voltstep__ = 0;
  int DACstep = 0;
  double Amplify = 0;
  double Battery = 0;
  double Nachalo = 0;
  data__ Peak, min;
  data__ Calibr;
  double CalibrPoint = 0;
  int ScanNumber = 0;
  double Scale = 0;
  bool ScaleBool = false;
  double MinZeroo = 0;
  double YLevel = 0;
  double Summary0 = 0;
  double AcVolt = 0;
  double svyazka1 = 0, svyazka2 = 0;

  // Display and cursor settings.
  bool paper = false;
  bool musik = false;
  bool ShowY = false;
  BoolXY grid;
  bool Line_ = false;
  int Radius = 0, BeginAngle = 0, EndAngle = 0;
  double firsttick__ = 0;
  std::string firsttickstr__;
  double step__ = 0;
  bool hint = false;
  uint8_t velocity = 0;
  int q = 0;
  pic__ PicCoord;
  bool AddLine = false;
  bool ManualBool = false;
  bool Calc = false;
  char ForCalc = 0;
  double ACalc = 0, BCalc = 0, CCalc = 0;
  bool FirstTimeCalc = false;
  int PrintWidth = 0, PrintHeight = 0;

  // Scan settings.
  int FirstDelay = 0;
  int Delay1 = 0, Delay2 = 0, Delay3 = 0;
  int NumberPerPoint = 0;
  int Forward_ = 0;
  int cycle = 0;
  double dev = 0;
  bool LeastSqrBool = false;
  bool Subscanwin = false;
  int ReverseSwitch = 0;
  bool Equalize = false;
  bool ETS = false;
  int NoiseInt = 0;
  int AutoSave = 0;
  int ScrSave = 0;
  int Requirement = 0;
  bool Alarm = false;
  bool TimerBool = false;
  bool Times = false;
  int32_t TotalSec = 0, secunda = 0;
  std::string TimePerScan; // at most 12 characters
  int freq = 0;
  bool DevicePresent = false;
  bool OscilloBool = false;
  bool massspectra = false;
  bool intomass = false;

  // File state.
  std::string filename__;
  // The accumulator holds values that stand as they are (a file's ordinates, an indicator
  // scale, the last scan of the oscilloscope), not the sums of the ScanNumber scans of a
  // measurement at Scale.
  bool FileValues = false;
  // Complete scans of the measurement in memory that no file holds (the first scan counts
  // from its first point: leaving the curve keeps it as the measurement).
  bool ScansUnsaved = false;
  TextFile f;
  TextFile inifil;
  std::string path;
  TextFile massfile;
  SearchRec DirInfo;
  struka s_;
  std::array<bool, 14> bool_{}; // bool[0..13]: comment line k goes into the file header
  struka comm;
  bool Comments = false;
  int afterpointX = 0;
  int afterpointY = 0;

  // Screen toolkit. Tables are indexed [level 1..3][item 1..MenuItems].
  int x1[MenuLevels + 1][MenuItems + 1]{}, x2[MenuLevels + 1][MenuItems + 1]{};
  int y1[MenuLevels + 1][MenuItems + 1]{}, y2[MenuLevels + 1][MenuItems + 1]{};
  uint8_t dirM[MenuLevels + 1]{};
  Image Ru[MenuLevels + 1];
  int m[MenuLevels + 1]{};
  int MenuWidth[MenuLevels + 1]{}; // item width in characters, fixed by item 1 of a level
  Image fu, fu1, fu2;
  unsigned mfu = 0, mfu1 = 0, mfu2 = 0;
  FillSettingsType FillInfo{};
  TextSettingsType OldStyle{};
  struka s;
  char cc = 0;
  char kkk = 0;
  bool IniFailShown = false; // a window has said that the settings file cannot be written
  int jo = 0;
  int j = 0;
  int ic = 0, i = 0;
  std::string chc__, chc1___, chc2___, chc1__, chc2__;
};

extern ProgramState st;

// The text cut to the LineChars characters a line of a struka holds.
std::string CutLine(std::string text);
// The scan count the accumulator is divided by. Before the first scan of a measurement
// nothing has been counted: the sums then stand as they are rather than divided by zero.
int ScansCounted();
// What MinZeroo holds when no point was looked at.
inline constexpr double NoMinimum = 1.7e38;
// MinZeroo := the smallest accumulator value of the plot range.
void MinZero();
