/*
 * Chooses a line of text and draws it vertically in a narrow strip at the left of the screen. A
 * line of the tip file is the starting choice, which random draws may replace. Drawing changes the
 * colour, fill and text style and restores them at the end, with the fill kept meanwhile in the
 * shared st.FillInfo.
 */
#include "settings/tips.h"

#include "platform/files/files.h"
#include "platform/graph/graph.h"
#include "platform/machine/machine.h"
#include "platform/machine/sound_time.h"
#include "state/defaults.h"
#include "state/state.h"

namespace {
constexpr size_t kTipLength = 255;
const char *const kCredits1 = "c IonVista, spectrometer acquisition";
const char *const kCredits2 = "c IonVista for Linux, 2026";

// One line of the tip file, each next line half as likely as the one before.
std::string TipFromFile() {
  TextFile tipfile;
  Assign(tipfile, std::string(SettingsDirName) + "tipofday.ini");
  Reset(tipfile);
  if (IOResult() != 0) return "";
  std::string tip;
  do {
    tip = ReadLn(tipfile, kTipLength);
    if (IOResult() != 0) break;
  } while (!Eof(tipfile) && Random(10) >= 5);
  Close(tipfile);
  IOResult();
  return tip;
}
} // namespace

std::string ChooseTip(const std::string &text) {
  std::string tip = TipFromFile();
  if (!text.empty()) return text;
  // Random(10) gives 0..9, so the first credits come up in 10% of calls and the date in 4 of 10 of
  // the rest, 36%; the last draw then overrides any of these one time in ten.
  if (Random(10) == 9)
    tip = kCredits1;
  else if (Random(10) > 5)
    tip = "      Today is  " + Date();
  if (Random(10) == 9) tip = kCredits2;
  return tip;
}

void Tips(int size, const std::string &text) {
  if (RegisterScriptFont() < 0) Halt(802);
  int colour = GetColor();
  SetColor(15);
  GetFillSettings(st.FillInfo);
  SetFillStyle(Random(5), 8);
  Bar(15, 17, 40, GetMaxY() - 22);
  TextSettingsType saved;
  GetTextSettings(saved);
  SetTextStyle(ScriptFont, VertDir, size);
  SetTextJustify(LeftText, BottomText);
  std::string tip = ChooseTip(text);
  if (text.empty() && !tip.empty() && tip[0] == 'c') Circle(29, GetMaxY() - 32, 9);
  OutTextXY(15, GetMaxY() - 29, tip);
  SetTextJustify(saved.Horiz, saved.Vert);
  SetTextStyle(saved.Font, saved.Direction, saved.CharSize);
  SetFillStyle(st.FillInfo.Pattern, st.FillInfo.Color);
  SetColor(colour);
}
