// Indicator files: the calibration of the mass-number indicator, its accelerating voltage and
// the indicator reading of a number of masses, shown as a curve over the mass numbers.
#include "mass/mass_indicator.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <sstream>
#include <vector>

#include "grafik/menu_panels.h"
#include "grafik/message_windows.h"
#include "platform/files/files.h"
#include "platform/graph/graph.h"
#include "platform/machine/runtime.h"
#include "state/state.h"

namespace {

constexpr int Level = 3;
constexpr int Offered = 8;     // file names the picker shows
constexpr int ShownChars = 28; // a longer name is cut on its item, to stay on the panel

struct CalibrationPoint {
  int k;
  double v;
  int line; // of the file
};

void ClearCurve() {
  for (int k = 1; k <= n__; k++) {
    st.c[k].x = static_cast<float>(k);
    st.c[k].y = 0;
    (*st.Ar)[k] = 0;
  }
}

std::vector<std::string> Words(const std::string &line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool Blank(const std::string &line) {
  return line.find_first_not_of(" \t\f\v\r\x1a") == std::string::npos;
}

std::string AtLine(int line, const std::string &what) {
  return "Line " + std::to_string(line) + ": " + what;
}

// The mass number and value at the start of a data line; the rest of the line is skipped.
std::string ParseDataLine(const std::string &line, int prev, CalibrationPoint &p) {
  std::vector<std::string> w = Words(line);
  int codeK = 1, codeV = 1;
  long k = w.size() >= 2 ? ValInt(w[0], codeK) : 0;
  double v = w.size() >= 2 ? Val(w[1], codeV) : 0;
  if (codeK != 0 || codeV != 0) return "mass number and value expected";
  // The points between two such values would overflow to infinities.
  if (std::fabs(v) > FLT_MAX) return "value beyond 3.4E+38";
  if (k < 1 || k > n__) return "mass number outside 1.." + std::to_string(n__);
  if (k <= prev) return "mass numbers must increase";
  p.k = static_cast<int>(k);
  p.v = v;
  return "";
}

// Each gap point is the mean of the square-root laws through its two neighbours.
void FillGaps(int first, int last) {
  for (int p = first; p < last;) {
    int n = p + 1;
    while (st.c[n].y == 0) n++;
    for (int k = p + 1; k < n; k++) {
      st.c[k].y = (st.c[p].y * std::sqrt(double(k) / p) + st.c[n].y * std::sqrt(double(k) / n)) / 2;
      (*st.Ar)[k] = st.c[k].y;
    }
    p = n;
  }
}

void ShowProblem(const std::string &name, const std::string &problem) {
  char key;
  std::string title = name.substr(0, 48);
  SetWriteMode(CopyPut);
  Window_(100, 150, 500, 300, 4, title, 30, problem, 60, "O'K", 90, true, 1, key);
}

std::string Shown(const std::string &name) {
  return name.substr(0, ShownChars);
}

} // namespace

std::string LoadMassFile(const std::string &name) {
  ClearCurve();
  TextFile f;
  Assign(f, SettingsDirName + name);
  Reset(f);
  if (int code = IOResult()) return "Cannot be opened: I/O error " + std::to_string(code);
  double volt = 0;
  bool haveVolt = false;
  std::vector<CalibrationPoint> points;
  std::string problem;
  int line = 0;
  while (problem.empty() && !Eof(f)) {
    std::string text = ReadLn(f);
    line++;
    if (int code = IOResult()) {
      problem = AtLine(line, "read error, I/O error " + std::to_string(code));
    } else if (Blank(text)) {
      continue;
    } else if (!haveVolt) {
      std::vector<std::string> w = Words(text);
      int code = 1;
      volt = w.empty() ? 0 : Val(w[0], code);
      haveVolt = code == 0;
      if (!haveVolt) problem = AtLine(line, "the accelerating voltage expected");
    } else {
      CalibrationPoint p{0, 0, line};
      problem = ParseDataLine(text, points.empty() ? 0 : points.back().k, p);
      if (problem.empty())
        points.push_back(p);
      else
        problem = AtLine(line, problem);
    }
  }
  Close(f);
  IOResult();
  // A missing line is reported at the line where it was expected.
  if (problem.empty() && !haveVolt) problem = AtLine(line + 1, "the accelerating voltage expected");
  if (problem.empty() && points.size() < 2) problem = AtLine(line + 1, "fewer than two data lines");
  if (problem.empty() && points.back().v == 0)
    problem = AtLine(points.back().line, "the last value is 0");
  if (!problem.empty()) return problem;
  for (const CalibrationPoint &p : points) st.c[p.k].y = p.v;
  FillGaps(points.front().k, points.back().k);
  st.AcVolt = volt;
  st.beginplot = points.front().k;
  st.endplot = points.back().k;
  return "";
}

std::string SelectMassFile() {
  std::vector<std::string> names;
  SearchRec sr;
  FindFirst(std::string(SettingsDirName) + "*.mas", Archive, sr);
  for (; DosError == 0 && static_cast<int>(names.size()) < Offered; FindNext(sr))
    names.push_back(sr.Name);
  std::array<std::string, 10> slot;
  slot[0] = " Select MASS file ";
  for (size_t i = 0; i < names.size(); i++) slot[i + 1] = Shown(names[i]);
  slot[9] = " Cancel";
  if (slot[1].size() < 18) slot[1].resize(18, ' ');
  // The ninth item reaches row 272: the panel's copy takes that row in too.
  BackGround(200, 150, 435, 272, 1);
  DrawMenu(Level, 1, 1, 200, 150, slot[0], 7);
  _3DBox(Level, 1, 8);
  for (int i = 1; i <= 9; i++) DrawMenu(Level, i, 1, 200, 164, slot[i], 1);
  int choice = 1;
  inverse(Level, choice, true);
  MenuKey(Level, 9, choice, choice);
  BackGround(200, 150, 0, 0, 0);
  // The names themselves, not the padded or cut item texts, open the files.
  if (choice < 1 || choice > static_cast<int>(names.size())) return "";
  return names[choice - 1];
}

void MassIndicator() {
  ClearCurve();
  st.FileValues = true; // an indicator scale, not the sums of scans
  st.ScansUnsaved = false;
  std::string name = SelectMassFile();
  if (name.empty()) return;
  std::string problem = LoadMassFile(name);
  if (!problem.empty()) ShowProblem(name, problem);
}
