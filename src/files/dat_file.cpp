// The .dat spectrum file: the writer Save_ and the loader behind the file picker.
#include "files/dat_file.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "grafik/menu_panels.h"
#include "grafik/message_windows.h"
#include "platform/files.h"
#include "platform/graph.h"
#include "platform/runtime.h"
#include "state/defaults.h"
#include "state/state.h"

namespace {

constexpr int kHeaderLines = 13; // header lines are looked for only this far
constexpr int kInvalidNumber = 106;

void IoErrorWindow(int code) {
  char key = 0;
  Window_(100, 150, 340, 300, 4, "Error!  E R R R O O R ! ! !", 30,
          "Input / Output error No " + FormatFixed(code, 3, 0), 60, "O'K", 90, true, 1, key);
}

// ---- Writing ----

int OrdinateDecimals() {
  if (st.afterpointY != 0) return st.afterpointY;
  if (st.Scale < 150) return 6;
  if (st.Scale <= 15000) return 3;
  return 1;
}

void RefreshHeaderLines() {
  st.s_[1] = CutLine("Date@Time  " + Date());
  st.s_[4] = CutLine("Intensity scale " + FormatFixed(st.Scale, 3, 0) + "  V");
  st.s_[5] = CutLine("Number of scans " + FormatFixed(st.ScanNumber, 3, 0) + " ");
  st.s_[6] = CutLine("Time per scan:" + st.TimePerScan);
}

// Before the first scan of a measurement nothing has been counted: the sums are then
// written as they are rather than divided by zero.
double Ordinate(int k) {
  int scans = st.ScanNumber != 0 ? st.ScanNumber : 1;
  return ((*st.Ar)[k] - st.MinZeroo) * st.Scale / scans;
}

void WriteSpectrum(TextFile &f, int decimals) {
  if (st.Comments) {
    RefreshHeaderLines();
    for (int k = 1; k <= kHeaderLines; k++)
      if (st.bool_[k]) WriteLn(f, "< " + st.s_[k]);
  }
  int first = std::max(st.beginplot, 1), last = std::min(st.endplot, n__);
  for (int k = first; k <= last; k++)
    WriteLn(f, FormatFixed(st.c[k].x, 3, st.afterpointX) + " " +
                   FormatFixed(Ordinate(k), 0, decimals));
}

// ---- Reading ----

bool IsBlank(char ch) {
  return static_cast<unsigned char>(ch) <= ' ';
}

bool IsHeaderLine(const std::string &line) {
  return std::any_of(line.begin(), line.end(), [](char ch) {
    return ch == '<' || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
  });
}

// Numbers in free format: blanks and line ends before a number are skipped.
struct NumberReader {
  TextFile &f;
  std::string line;
  size_t pos = 0;
};

// Moves to the next number; false at the end of the file.
bool SkipBlanks(NumberReader &r) {
  for (;;) {
    while (r.pos < r.line.size() && IsBlank(r.line[r.pos])) r.pos++;
    if (r.pos < r.line.size()) return true;
    if (Eof(r.f)) return false;
    r.line = ReadLn(r.f);
    r.pos = 0;
  }
}

bool ReadNumber(NumberReader &r, double &value) {
  size_t end = r.pos;
  while (end < r.line.size() && !IsBlank(r.line[end])) end++;
  int code = 0;
  value = Val(r.line.substr(r.pos, end - r.pos), code);
  r.pos = end;
  return code == 0;
}

void SkipLine(NumberReader &r) {
  r.line.clear();
  r.pos = 0;
}

struct Points {
  std::vector<float> x;
  std::vector<double> y;
  bool cut = false;     // the file held more points than the columns
  bool partial = false; // the file ended after an abscissa, before its ordinate
};

// Reads the data lines; the I/O code of the first failure, 0 when none.
int ReadPoints(TextFile &f, Points &p) {
  NumberReader r{f, "", 0};
  while (SkipBlanks(r)) {
    if (p.x.size() == n__) {
      p.cut = true;
      break;
    }
    double x = 0, y = 0;
    if (!ReadNumber(r, x) || std::fabs(x) > FLT_MAX) return kInvalidNumber;
    if (!SkipBlanks(r)) {
      p.partial = true; // an abscissa without its ordinate is no point
      break;
    }
    if (!ReadNumber(r, y)) return kInvalidNumber;
    SkipLine(r);
    if (int code = IOResult()) return code;
    p.x.push_back(static_cast<float>(x));
    p.y.push_back(y);
  }
  return IOResult();
}

// The first lines into comm[1..13]; the number of the last one that is a header line.
int ReadHeader(TextFile &f, struka &comm) {
  int h = 0;
  for (int k = 1; k <= kHeaderLines; k++) {
    comm[k] = CutLine(ReadLn(f));
    if (IsHeaderLine(comm[k])) h = k;
  }
  return h;
}

void WaitForEnter() {
  while (ReadWholeKey() != 13) {
  }
}

void OfferHeader(const struka &comm, int h) {
  char answer = 0;
  Window_(150, 150, 450, 300, 4, cp866("Имеется заголовок к файлу"), 20,
          cp866("Показать комментарии?"), 40, "Y / N", 70, true, 1, answer);
  if (answer != 'y') return;
  char none = 0;
  Window_(150, 150, 470, 300, 8, "", 0, "", 0, "", 0, false, 0, none);
  for (int k = 1; k <= h; k++) OutTextXY(155, 155 + 10 * k, comm[k]);
  WaitForEnter();
}

// Header and points into comm and p; the I/O code of the first failure, 0 when none.
int ReadSpectrum(struka &comm, Points &p) {
  Reset(st.f);
  if (int code = IOResult()) return code;
  int h = ReadHeader(st.f, comm);
  int code = IOResult();
  if (code == 0 && h > 0) OfferHeader(comm, h);
  if (code == 0) {
    Reset(st.f);
    code = IOResult();
  }
  if (code == 0) {
    for (int k = 1; k <= h; k++) comm[k] = CutLine(ReadLn(st.f));
    code = IOResult();
  }
  if (code == 0) code = ReadPoints(st.f, p);
  if (st.f.fp) Close(st.f);
  IOResult(); // closing a file that was read loses nothing
  return code;
}

void Commit(const struka &comm, const Points &p) {
  for (int k = 1; k <= n__; k++) {
    st.c[k].x = 0;
    st.c[k].y = 0;
  }
  int n = static_cast<int>(p.x.size());
  for (int k = 1; k <= n; k++) {
    st.c[k].x = p.x[k - 1];
    st.c[k].y = p.y[k - 1];
    (*st.Ar)[k] = p.y[k - 1];
  }
  st.comm = comm;
  st.beginplot = 1;
  st.endplot = n;
  st.i__ = n;
  st.voltstep__ = (static_cast<double>(st.c[n].x) - st.c[1].x) / (n - 1);
  st.q = 1;
  st.Nachalo = st.c[1].x;
}

} // namespace

void Save_() {
  IOResult(); // an error nobody read belongs to an earlier operation
  TextFile out;
  Assign(out, st.filename__);
  RewriteSafe(out);
  int decimals = OrdinateDecimals();
  char key = 0;
  BackGround(150, 150, 343, 233, 1);
  Window_(150, 150, 340, 230, 8, "S A V I N G !", 20, "T O   F I L E", 40, st.filename__, 60, false,
          1, key);
  WriteSpectrum(out, decimals);
  Close(out);
  BackGround(150, 150, 0, 0, 0);
  if (int code = IOResult()) IoErrorWindow(code);
}

bool LoadSpectrum() {
  IOResult(); // an error nobody read belongs to an earlier operation
  struka comm = st.comm;
  Points p;
  if (int code = ReadSpectrum(comm, p)) {
    IoErrorWindow(code);
    return false;
  }
  char key = 0;
  if (p.x.size() < 2) {
    Window_(100, 150, 400, 300, 4, "This file is empty !!!", 30, "", 60, "O'K", 90, true, 1, key);
    return false;
  }
  Commit(comm, p);
  if (p.cut)
    Window_(100, 150, 400, 300, 4, "More than 4096 points in file !!!", 30,
            "Only the first 4096 are loaded", 60, "O'K", 90, true, 1, key);
  if (p.partial)
    Window_(100, 150, 400, 300, 4, "The file ends inside a point !!!", 30,
            "Its last abscissa is not loaded", 60, "O'K", 90, true, 1, key);
  return true;
}
