// The .dat spectrum file: the writer Save_ and the loader behind the file picker.
#include "files/dat_file.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "grafik/menu_panels.h"
#include "grafik/message_windows.h"
#include "platform/files/files.h"
#include "platform/graph/graph.h"
#include "platform/machine/runtime.h"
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

int OrdinateDecimals(const SaveOptions &o) {
  if (st.afterpointY != 0) return st.afterpointY;
  if (o.Scale < 150) return 6;
  if (o.Scale <= 15000) return 3;
  return 1;
}

void RefreshHeaderLines(const SaveOptions &o) {
  st.s_[1] = CutLine("Date@Time  " + Date());
  st.s_[4] = CutLine("Intensity scale " + FormatFixed(o.Scale, 3, 0) + "  V");
  st.s_[5] = CutLine("Number of scans " + FormatFixed(o.ScanNumber, 3, 0) + " ");
  st.s_[6] = CutLine("Time per scan:" + st.TimePerScan);
}

// The points that are written: the options' range kept within the columns.
struct Lines {
  int first, last;
};

Lines LinesOf(const SaveOptions &o) {
  return {std::max(o.first, 1), std::min(o.last, n__)};
}

// The mean of the scans the sums hold, at the scale, less the zero level.
double Ordinate(const SaveOptions &o, int k) {
  return InFileUnits(o, (*o.sums)[k]) - o.Zero;
}

// A value the loader reads back: finite, and an abscissa within the single range.
bool AllWritable(const SaveOptions &o) {
  Lines n = LinesOf(o);
  for (int k = n.first; k <= n.last; k++)
    if (!std::isfinite(Ordinate(o, k)) || !std::isfinite(st.c[k].x)) return false;
  return true;
}

void WriteSpectrum(TextFile &f, const SaveOptions &o, int decimals) {
  if (st.Comments) {
    RefreshHeaderLines(o);
    for (int k = 1; k <= kHeaderLines; k++)
      if (st.bool_[k]) WriteLn(f, "< " + st.s_[k]);
  }
  Lines n = LinesOf(o);
  for (int k = n.first; k <= n.last; k++)
    WriteLn(f, FormatFixed(st.c[k].x, 3, st.afterpointX) + " " +
                   FormatFixed(Ordinate(o, k), 0, decimals));
}

void NotWritable() {
  char key = 0;
  Window_(100, 150, 400, 300, 4, "Not saved: a value lies beyond", 30,
          "the numbers a file can hold", 60, "O'K", 90, true, 1, key);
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

// The data part is read in blocks straight from the open file and its numbers are parsed
// where they stand: reading it line by line through ReadLn and Val took most of a load's time.
constexpr size_t kBlock = 1 << 16;
// Longer than any number: such a token is refused instead of growing without end.
constexpr size_t kMaxToken = kMaxLineLength;

// Numbers in free format: blanks and line ends before a number are skipped.
struct NumberReader {
  explicit NumberReader(std::FILE *file) : fp(file) {}
  std::FILE *fp;
  std::vector<char> block = std::vector<char>(kBlock + 1); // and a blank after the bytes
  size_t pos = 0, end = 0;
  std::string token; // a token that crosses the end of a block
  int error = 0;     // the read error that ended the file early
};

// Bytes at the reader's position; false at the end of the file.
bool Fill(NumberReader &r) {
  if (r.pos < r.end) return true;
  if (r.error) return false;
  r.pos = 0;
  r.end = std::fread(r.block.data(), 1, kBlock, r.fp);
  r.block[r.end] = '\0';
  if (r.end == 0 && std::ferror(r.fp)) r.error = 100;
  return r.end > 0;
}

// Moves to the next number; false at the end of the file.
bool SkipBlanks(NumberReader &r) {
  while (Fill(r)) {
    while (r.pos < r.end && IsBlank(r.block[r.pos])) r.pos++;
    if (r.pos < r.end) return true;
  }
  return false;
}

// The token at the reader's position, which is moved past it; a token longer than kMaxToken
// is kept only that far and one more character.
std::string_view NextToken(NumberReader &r) {
  r.token.clear();
  for (;;) {
    size_t from = r.pos;
    while (r.pos < r.end && !IsBlank(r.block[r.pos])) r.pos++;
    const char *start = r.block.data() + from;
    size_t length = r.pos - from;
    if (r.pos < r.end && r.token.empty()) return {start, length};
    r.token.append(start, std::min(length, kMaxToken + 1 - r.token.size()));
    if (r.pos < r.end || !Fill(r)) return r.token;
  }
}

// Val's reading of a token. from_chars gives the same correctly rounded value faster
// whenever it takes the whole token as a finite number; everything else ('+', "inf", a value
// out of range, a word) gets Val's own answer.
bool ParseNumber(std::string_view token, double &value) {
  if (token.size() > kMaxToken) return false;
  const char *end = token.data() + token.size();
  auto [stop, error] = std::from_chars(token.data(), end, value);
  if (error == std::errc() && stop == end && std::isfinite(value)) return true;
  int code = 0;
  value = Val(std::string(token), code);
  return code == 0;
}

bool IsDigit(char ch) {
  return static_cast<unsigned char>(ch - '0') < 10;
}

// The numbers of a saved file, read where they stand in the block: a minus, digits, a point
// and digits, ended by a blank. With m <= 2^53 and k <= 19 decimals, m / 10^k is one
// correctly rounded operation on exact operands, which is the value strtod gives. False,
// with the position unchanged, for any other token and for one that reaches the block's end.
bool ShortDecimal(NumberReader &r, double &value) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                       1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
  constexpr uint64_t kExact = uint64_t(1) << 53;
  constexpr ptrdiff_t kMaxDigits = 19; // more could overflow m
  const char *p = r.block.data() + r.pos, *stop = r.block.data() + r.end;
  bool negative = *p == '-';
  p += negative;
  const char *first = p;
  uint64_t m = 0;
  while (IsDigit(*p)) m = m * 10 + static_cast<uint64_t>(*p++ - '0');
  ptrdiff_t digits = p - first, decimals = 0;
  if (*p == '.') {
    const char *point = p++;
    while (IsDigit(*p)) m = m * 10 + static_cast<uint64_t>(*p++ - '0');
    decimals = p - point - 1;
    digits += decimals;
  }
  if (p >= stop || !IsBlank(*p) || digits == 0 || digits > kMaxDigits || m > kExact) return false;
  double v = static_cast<double>(m) / kPowers[decimals];
  value = negative ? -v : v;
  r.pos = static_cast<size_t>(p - r.block.data());
  return true;
}

bool ReadNumber(NumberReader &r, double &value) {
  return ShortDecimal(r, value) || ParseNumber(NextToken(r), value);
}

// The rest of the line after the ordinate is skipped.
void SkipLine(NumberReader &r) {
  while (Fill(r)) {
    const void *lineEnd = std::memchr(r.block.data() + r.pos, '\n', r.end - r.pos);
    if (lineEnd) {
      r.pos = static_cast<size_t>(static_cast<const char *>(lineEnd) - r.block.data()) + 1;
      return;
    }
    r.pos = r.end;
  }
}

struct Points {
  std::vector<float> x;
  std::vector<double> y;
  bool cut = false;     // the file held more points than the columns
  bool partial = false; // the file ended after an abscissa, before its ordinate
};

// Reads the data lines that follow in f; the I/O code of the first failure, 0 when none.
int ReadPoints(TextFile &f, Points &p) {
  NumberReader r(f.fp);
  p.x.reserve(n__);
  p.y.reserve(n__);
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
    p.x.push_back(static_cast<float>(x));
    p.y.push_back(y);
  }
  return r.error;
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
  st.FileValues = true;
  st.ScansUnsaved = false;
}

} // namespace

double InFileUnits(const SaveOptions &o, double sum) {
  return sum * o.Scale / std::max(o.ScanNumber, 1);
}

SaveOptions DataHolds() {
  SaveOptions o;
  o.first = st.beginplot;
  o.last = st.endplot;
  o.sums = st.Ar.get();
  if (st.FileValues) return o;
  o.Scale = st.Scale;
  o.ScanNumber = st.ScanNumber;
  // Beyond the measurement's range no point holds its scans.
  if (st.ScanNumber > 0) {
    o.first = std::max(o.first, st.MeasuredFrom);
    o.last = std::min(o.last, st.MeasuredTo);
  }
  return o;
}

bool Save_(const SaveOptions &o) {
  if (!AllWritable(o)) {
    NotWritable();
    return false;
  }
  IOResult(); // an error nobody read belongs to an earlier operation
  TextFile out;
  Assign(out, st.filename__);
  RewriteSafe(out);
  int decimals = OrdinateDecimals(o);
  char key = 0;
  BackGround(150, 150, 343, 233, 1);
  Window_(150, 150, 340, 230, 8, "S A V I N G !", 20, "T O   F I L E", 40, st.filename__, 60, false,
          1, key);
  WriteSpectrum(out, o, decimals);
  Close(out);
  BackGround(150, 150, 0, 0, 0);
  if (int code = IOResult()) {
    IoErrorWindow(code);
    return false;
  }
  st.ScansUnsaved = false;
  return true;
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
