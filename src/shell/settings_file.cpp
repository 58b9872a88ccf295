// The settings file: 38 lines in a fixed order, written or read back in that order.
#include "shell/settings_file.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <sstream>
#include <vector>

#include "grafik/message_windows.h"
#include "platform/files.h"
#include "platform/graph.h"
#include "platform/runtime.h"
#include "state/state.h"

namespace {
std::string Switch(bool b) {
  return b ? "TRUE" : "FALSE";
}
std::string Int(long v) {
  return std::to_string(v);
}

// The lines carry no names, so a value is known by its position alone: a line added, dropped or
// moved here needs the same change in ReadSettings, or the settings after it land in the wrong
// variables.
std::vector<std::string> SettingsLines() {
  return {
      Switch(st.ShowY),
      Switch(st.grid.x),
      Switch(st.grid.y),
      Int(st.velocity),
      FormatInt(st.PrintWidth, 3) + " " + FormatInt(st.PrintHeight, 3),
      FormatSci(st.ACalc) + " " + FormatSci(st.BCalc),
      Switch(st.Calc),
      Switch(st.FirstTimeCalc),
      Switch(st.hint),
      Switch(st.Line_),
      Int(st.Radius) + " " + Int(st.BeginAngle) + " " + Int(st.EndAngle),
      std::string(1, st.ForCalc),
      FormatSci(st.Calibr.x) + " " + Int(st.Calibr.i),
      Switch(st.Equalize),
      Int(st.Delay1) + " " + Int(st.Delay2) + " " + Int(st.Delay3),
      Switch(st.Alarm),
      Switch(st.TimerBool),
      Switch(st.AddLine),
      FormatSci(st.Scale),
      Int(st.ScrSave),
      Int(st.AutoSave),
      FormatSci(st.step__),
      FormatSci(st.c[st.beginplot].x) + " " + FormatSci(st.c[st.endplot].x),
      Int(st.NumberPerPoint),
      Int(st.Forward_),
      FormatSci(st.Amplify),
      Int(st.FirstDelay),
      Switch(st.ManualBool),
      Int(st.Requirement),
      Switch(st.Subscanwin),
      Int(st.ReverseSwitch),
      FormatSci(st.voltstep__),
      Switch(st.LeastSqrBool),
      FormatSci(st.dev),
      Int(st.cycle),
      Int(st.NoiseInt),
      Switch(st.ETS),
      FormatSci(st.YLevel),
  };
}

// One line of the file being read; a field that cannot be read keeps its value.
struct SettingsLine {
  std::string text;
  bool present = false;
  std::vector<std::string> words;

  // At the end of the file the line stays absent and without words, so a file that is too short
  // leaves the remaining settings as they are.
  explicit SettingsLine(TextFile &file) {
    if (Eof(file)) return;
    text = ReadLn(file);
    present = IOResult() == 0;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
  }
  void Switch(bool &b) const {
    // The first character decides and case matters: "TRUE" gives true, while "true" or "1" gives
    // false. An empty line changes nothing.
    if (present && !text.empty()) b = text[0] == 'T';
  }
  void Char(char &ch) const {
    if (present && !text.empty()) ch = text[0];
  }
  void Real(size_t k, double &v) const {
    // Starts as a failure, so that a missing word is treated like one that does not parse.
    int code = 1;
    double r = k < words.size() ? Val(words[k], code) : 0;
    if (code == 0) v = r;
  }
  // A value beyond the single range would become an infinity that cannot be written back.
  void Real(size_t k, float &v) const {
    // Starting from the present value makes a failed parse store that same value back. A parsed
    // 1e39 is above FLT_MAX, about 3.4e38, and is dropped.
    double r = v;
    Real(k, r);
    if (std::fabs(r) <= FLT_MAX) v = static_cast<float>(r);
  }
  // The range is tested on the long before the cast: with the limits 0..255 a 300 is ignored,
  // where a bare cast to a byte would store 44.
  template <typename T> void Int(size_t k, T &v, long lo = INT32_MIN, long hi = INT32_MAX) const {
    int code = 1;
    long n = k < words.size() ? ValInt(words[k], code) : 0;
    if (code == 0 && n >= lo && n <= hi) v = static_cast<T>(n);
  }
  // A count the scan's working arrays must hold: kept within 1..MaxSubscans.
  void Count(size_t k, int &v) const {
    // The clamp also runs when nothing was read, so the variable ends up in range whatever it held
    // before: 0 becomes 1, and a number too large becomes MaxSubscans.
    Int(k, v);
    v = std::clamp(v, 1, MaxSubscans);
  }
};

void ReadSettings(TextFile &file) {
  // Each call takes the next line from the file. A line with several values is therefore read once
  // into l and its fields picked by index; a second call would shift all the settings after it.
  auto line = [&file]() { return SettingsLine(file); };
  line().Switch(st.ShowY);
  line().Switch(st.grid.x);
  line().Switch(st.grid.y);
  line().Int(0, st.velocity, 0, 255);
  {
    // The sizes are written padded to three characters; splitting at blanks drops the padding, so
    // "  5  12" gives the words 5 and 12.
    SettingsLine l = line();
    l.Int(0, st.PrintWidth);
    l.Int(1, st.PrintHeight);
  }
  {
    SettingsLine l = line();
    l.Real(0, st.ACalc);
    l.Real(1, st.BCalc);
  }
  line().Switch(st.Calc);
  line().Switch(st.FirstTimeCalc);
  line().Switch(st.hint);
  line().Switch(st.Line_);
  {
    SettingsLine l = line();
    l.Int(0, st.Radius);
    l.Int(1, st.BeginAngle);
    l.Int(2, st.EndAngle);
  }
  line().Char(st.ForCalc);
  {
    SettingsLine l = line();
    l.Real(0, st.Calibr.x);
    l.Int(1, st.Calibr.i);
  }
  line().Switch(st.Equalize);
  {
    SettingsLine l = line();
    l.Int(0, st.Delay1);
    l.Int(1, st.Delay2);
    l.Int(2, st.Delay3);
  }
  line().Switch(st.Alarm);
  line().Switch(st.TimerBool);
  line().Switch(st.AddLine);
  line().Real(0, st.Scale);
  line().Int(0, st.ScrSave);
  line().Int(0, st.AutoSave);
  line().Real(0, st.step__);
  {
    // Only the abscissae are stored, not the indices: the values go into whichever points
    // beginplot and endplot select at this moment, so both must be set before reading.
    SettingsLine l = line();
    l.Real(0, st.c[st.beginplot].x);
    l.Real(1, st.c[st.endplot].x);
  }
  line().Count(0, st.NumberPerPoint);
  line().Int(0, st.Forward_);
  line().Real(0, st.Amplify);
  line().Int(0, st.FirstDelay);
  line().Switch(st.ManualBool);
  line().Int(0, st.Requirement);
  line().Switch(st.Subscanwin);
  line().Int(0, st.ReverseSwitch);
  line().Real(0, st.voltstep__);
  line().Switch(st.LeastSqrBool);
  line().Real(0, st.dev);
  line().Count(0, st.cycle);
  line().Int(0, st.NoiseInt);
  line().Switch(st.ETS);
  line().Real(0, st.YLevel);
}

} // namespace

// A candidate counts as found when it opens for reading, and the first that does wins. On failure
// found is left untouched.
bool FindSettingsFile(const std::string &name, std::string &found) {
  for (const std::string &candidate : {"c:\\tools\\ionvista\\" + name, name}) {
    TextFile probe;
    Assign(probe, candidate);
    Reset(probe);
    if (IOResult() == 0) {
      Close(probe);
      // Takes the result of the close, so that it does not wait for the caller's next check.
      IOResult();
      found = candidate;
      return true;
    }
  }
  return false;
}

// Does nothing in either mode while st.kkk is 'n' or 'c'. The file must already exist even for
// writing: when neither place has one, a message is drawn and nothing is created.
void IniFile(int mode) {
  if (st.kkk == 'n' || st.kkk == 'c') return;
  st.path = st.massspectra ? "mass.ini" : "ionvista.ini";
  std::string name;
  if (!FindSettingsFile(st.path, name)) {
    Beep(1000, 200);
    OutTextXY(100, 100, cp866("Ошибка при работе с файлами!"));
    OutTextXY(100, 120, cp866("Перезапустите программу!!!"));
    return;
  }
  Assign(st.inifil, name);
  if (mode == 1) {
    RewriteSafe(st.inifil);
    for (const std::string &text : SettingsLines()) WriteLn(st.inifil, text);
  } else {
    Reset(st.inifil);
    // Asking for the code here also clears a failed open; the settings then keep their values.
    if (IOResult() == 0) ReadSettings(st.inifil);
  }
  Close(st.inifil);
  // The writes are not checked one by one: an error among them stays pending and is fetched here,
  // after the close. Reading fetches the code as well, so that none is left over, but reports
  // nothing.
  int error = IOResult();
  if (mode == 1 && error != 0) {
    char key;
    Window_(150, 150, 450, 250, 4, cp866("Файл настроек не записан!"), 20,
            cp866("Ошибка ввода/вывода ") + std::to_string(error), 40,
            cp866("Прежний файл сохранён."), 60, true, 1, key);
  }
}
