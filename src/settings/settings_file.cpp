// The settings file: 38 lines in a fixed order, written or read back in that order.
#include "settings/settings_file.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <vector>

#include "grafik/message_windows.h"
#include "platform/machine/runtime.h"
#include "state/state.h"

namespace {

// The kinds of value a line holds, each bound to the variable it stands for. Values on a
// line are separated by one space.
struct Switch { // TRUE or FALSE; read as True when the line begins with T
  bool &v;
};
struct Letter { // the character itself
  char &v;
};
struct Byte { // an integer in 0..255
  uint8_t &v;
};
struct Int {
  int &v;
};
struct PrintSize { // right-aligned in three characters; taken only within 1..PrintSizeMax
  int &v;
};
struct Count { // a count the scan's working arrays must hold: kept within 1..MaxSubscans
  int &v;
};
struct Real { // scientific notation in 23 characters
  double &v;
};
struct Single { // the same; a value beyond the single range is not taken (it has no form)
  float &v;
};

// Every line once, in the file's order: the writer formats these fields, the reader fills
// them.
template <typename File> void Layout(File &file) {
  file.Line(Switch{st.ShowY});
  file.Line(Switch{st.grid.x});
  file.Line(Switch{st.grid.y});
  file.Line(Byte{st.velocity});
  file.Line(PrintSize{st.PrintWidth}, PrintSize{st.PrintHeight});
  file.Line(Real{st.ACalc}, Real{st.BCalc});
  file.Line(Switch{st.Calc});
  file.Line(Switch{st.FirstTimeCalc});
  file.Line(Switch{st.hint});
  file.Line(Switch{st.Line_});
  file.Line(Int{st.Radius}, Int{st.BeginAngle}, Int{st.EndAngle});
  file.Line(Letter{st.ForCalc});
  file.Line(Single{st.Calibr.x}, Int{st.Calibr.i});
  file.Line(Switch{st.Equalize});
  file.Line(Int{st.Delay1}, Int{st.Delay2}, Int{st.Delay3});
  file.Line(Switch{st.Alarm});
  file.Line(Switch{st.TimerBool});
  file.Line(Switch{st.AddLine});
  file.Line(Real{st.Scale});
  file.Line(Int{st.ScrSave});
  file.Line(Int{st.AutoSave});
  file.Line(Real{st.step__});
  // The abscissae of the plotted range's ends as they are now; the range is not stored.
  file.Line(Single{st.c[st.beginplot].x}, Single{st.c[st.endplot].x});
  file.Line(Count{st.NumberPerPoint});
  file.Line(Int{st.Forward_});
  file.Line(Real{st.Amplify});
  file.Line(Int{st.FirstDelay});
  file.Line(Switch{st.ManualBool});
  file.Line(Int{st.Requirement});
  file.Line(Switch{st.Subscanwin});
  file.Line(Int{st.ReverseSwitch});
  file.Line(Real{st.voltstep__});
  file.Line(Switch{st.LeastSqrBool});
  file.Line(Real{st.dev});
  file.Line(Count{st.cycle});
  file.Line(Int{st.NoiseInt});
  file.Line(Switch{st.ETS});
  file.Line(Real{st.YLevel});
}

std::string Text(Switch f) {
  return f.v ? "TRUE" : "FALSE";
}
std::string Text(Letter f) {
  return std::string(1, f.v);
}
std::string Text(Byte f) {
  return std::to_string(f.v);
}
std::string Text(Int f) {
  return std::to_string(f.v);
}
std::string Text(PrintSize f) {
  return FormatInt(f.v, 3);
}
std::string Text(Count f) {
  return std::to_string(f.v);
}
std::string Text(Real f) {
  return FormatSci(f.v);
}
std::string Text(Single f) {
  return FormatSci(f.v);
}

struct Writer {
  TextFile &file;
  void Line(auto first, auto... rest) {
    std::string text = Text(first);
    ((text += " " + Text(rest)), ...);
    WriteLn(file, text);
  }
};

// One line of the file being read; a field that cannot be read keeps its value.
struct ReadLine {
  std::string text;
  bool present = false;
  std::vector<std::string> words;

  explicit ReadLine(TextFile &file) {
    if (Eof(file)) return;
    text = ReadLn(file);
    present = IOResult() == 0;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
  }
};

void Take(const ReadLine &line, size_t, Switch f) {
  if (line.present && !line.text.empty()) f.v = line.text[0] == 'T';
}
void Take(const ReadLine &line, size_t, Letter f) {
  if (line.present && !line.text.empty()) f.v = line.text[0];
}
// A value so near the end of the double range that its 23-character form rounds beyond it is
// not taken: the file written from it could not be read back.
void TakeReal(const ReadLine &line, size_t k, double &v) {
  int code = 1;
  double r = k < line.words.size() ? Val(line.words[k], code) : 0;
  if (code == 0) Val(FormatSci(r), code);
  if (code == 0) v = r;
}
void Take(const ReadLine &line, size_t k, Real f) {
  TakeReal(line, k, f.v);
}
void Take(const ReadLine &line, size_t k, Single f) {
  double r = f.v;
  TakeReal(line, k, r);
  if (std::fabs(r) <= FLT_MAX) f.v = static_cast<float>(r);
}
template <typename T> void TakeInt(const ReadLine &line, size_t k, T &v, long lo, long hi) {
  int code = 1;
  long n = k < line.words.size() ? ValInt(line.words[k], code) : 0;
  if (code == 0 && n >= lo && n <= hi) v = static_cast<T>(n);
}
void Take(const ReadLine &line, size_t k, Byte f) {
  TakeInt(line, k, f.v, 0, 255);
}
void Take(const ReadLine &line, size_t k, Int f) {
  TakeInt(line, k, f.v, INT32_MIN, INT32_MAX);
}
void Take(const ReadLine &line, size_t k, PrintSize f) {
  TakeInt(line, k, f.v, 1, PrintSizeMax);
}
void Take(const ReadLine &line, size_t k, Count f) {
  TakeInt(line, k, f.v, INT32_MIN, INT32_MAX);
  f.v = std::clamp(f.v, 1, MaxSubscans);
}

struct Reader {
  TextFile &file;
  void Line(auto... fields) {
    const ReadLine line(file);
    size_t k = 0;
    (Take(line, k++, fields), ...);
  }
};

} // namespace

void WriteSettings(TextFile &file) {
  Writer writer{file};
  Layout(writer);
}

void ReadSettings(TextFile &file) {
  Reader reader{file};
  Layout(reader);
}

bool FindSettingsFile(const std::string &name, std::string &found) {
  for (const std::string &candidate : {SettingsDirName + name, name}) {
    TextFile probe;
    Assign(probe, candidate);
    Reset(probe);
    if (IOResult() == 0) {
      Close(probe);
      IOResult();
      found = candidate;
      return true;
    }
  }
  return false;
}

std::string SettingsName() {
  return st.massspectra ? MassSettingsName : SettingsFileName;
}

int CreateEmptySettings(const std::string &name) {
  SearchRec taken;
  FindFirst(name, AnyFile, taken);
  if (DosError == 0) return 5;
  TextFile file;
  Assign(file, name);
  Rewrite(file);
  int error = IOResult();
  if (error != 0) return error;
  Close(file);
  return IOResult();
}

namespace {

// Why a settings file that did not exist could not be made, from the I/O code.
std::string WhyNotMade(int error) {
  switch (error) {
  case 2:
  case 3: return cp866("Нет каталога настроек.");
  case 5: return cp866("Нет доступа на запись.");
  default: return cp866("Диск заполнен или неисправен.");
  }
}

// Said once a run: the stores after it would most likely fail the same way, and the operator
// knows by then that the settings are not kept.
void NotWritten(int error, bool existed) {
  if (st.IniFailShown) return;
  st.IniFailShown = true;
  char key;
  Window_(150, 150, 450, 250, 4, cp866("Файл настроек не записан!"), 20,
          cp866("Ошибка ввода/вывода ") + std::to_string(error), 40,
          existed ? cp866("Прежний файл сохранён.") : WhyNotMade(error), 60, true, 1, key);
}

} // namespace

// A settings file that exists nowhere is made in the settings directory when stored; reading
// one stays quiet.
void IniFile(int mode) {
  if (st.kkk == 'n' || st.kkk == 'c') return;
  st.path = SettingsName();
  std::string name;
  const bool existed = FindSettingsFile(st.path, name);
  if (!existed && mode != 1) return;
  if (!existed) name = SettingsDirName + st.path;
  Assign(st.inifil, name);
  if (mode == 1) {
    RewriteSafe(st.inifil);
    WriteSettings(st.inifil);
  } else {
    Reset(st.inifil);
    if (IOResult() == 0) ReadSettings(st.inifil);
  }
  Close(st.inifil);
  int error = IOResult();
  if (mode == 1 && error != 0) NotWritten(error, existed);
}
