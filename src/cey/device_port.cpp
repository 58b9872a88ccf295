#include "cey/device_port.h"

#include <algorithm>
#include <cmath>

#include "board/converter_board.h"
#include "cey/scan_loop.h"
#include "grafik/menu_panels.h"
#include "grafik/message_windows.h"
#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/port.h"
#include "platform/machine/runtime.h"
#include "platform/machine/scan_codes.h"
#include "platform/machine/sound_time.h"
#include "state/state.h"

namespace {
void DemonstrationNotice() {
  char key;
  st.chc__ = cp866("Без внешнего устройства");
  st.chc1__ = cp866("программа будет работать в");
  st.chc2__ = cp866("демонстрационном режиме!  ");
  BackGround1(200, 150, 435, 230, 1);
  Window_(200, 150, 435, 230, 4, st.chc__, 20, st.chc1__, 40, st.chc2__ + "O'k", 60, true, 1, key);
  BackGround1(200, 150, 435, 230, 0);
}

constexpr size_t ReasonWidth = 52; // characters a line of the no-board window holds

// A reason too long for one line goes on in a second (a long device path must be read
// whole): broken at a blank when the rest then fits, else where the first line is full.
std::string ReasonOverflow(std::string &line) {
  if (line.size() <= ReasonWidth) return "";
  size_t cut = line.rfind(' ', ReasonWidth);
  size_t next = cut == std::string::npos ? 0 : cut + 1;
  if (cut == std::string::npos || cut == 0 || line.size() - next > ReasonWidth)
    cut = next = ReasonWidth;
  std::string rest = line.substr(next, ReasonWidth);
  line.resize(cut);
  return rest;
}

// The operator said yes, but the port reaches no board: say why, then demonstrate.
void NoBoardNotice(const std::string &why) {
  const std::string title = cp866("Устройство не отвечает:");
  const std::string demo = cp866("программа будет работать в демонстрационном режиме!");
  std::string reason = why;
  std::string more = ReasonOverflow(reason);
  char key;
  if (more.empty()) {
    BackGround1(110, 150, 530, 240, 1);
    Window_(110, 150, 530, 240, 4, title, 15, reason, 35, demo, 55, true, 1, key);
    BackGround1(110, 150, 530, 240, 0);
    return;
  }
  // Four lines: the window grows by one line and its last line is written under it.
  BackGround1(110, 150, 535, 255, 1);
  Window_(110, 150, 530, 250, 4, title, 15, reason, 31, more, 43, false, 1, key);
  TextSettingsType text;
  GetTextSettings(text);
  SetTextJustify(CenterText, TopText);
  OutTextXY(320, 150 + 63, demo);
  SetTextJustify(text.Horiz, text.Vert);
  ReadKey();
  BackGround1(110, 150, 0, 0, 0);
}
} // namespace

bool InitDevice() {
  char key;
  Window_(170, 150, 460, 230, 9, cp866("Установлено ли устройство"), 20,
          cp866("ввода/вывода данных в LPT-порт?"), 40, "Y / N", 40, true, 1, key);
  if (key != 'y') {
    DemonstrationNotice();
    return false;
  }
  std::string why;
  if (!PortAvailable(why)) {
    NoBoardNotice(why);
    return false;
  }
  return true;
}

namespace {
// A conversion that failed reads 0. A Backspace waiting then abandons the point, so that the
// run stops at once instead of the out-of-range warning taking the key as its answer.
bool BackspaceWaits() {
  return KeyPressed() && KeyOf(LastScanCode(), ScanBksp);
}

struct DemoLine {
  double centre, sharpness, amplitude;
};
constexpr DemoLine DemoLines[] = {{2.0, 5.0, 4.0}, {4.0, 5.0, 4.0}, {3.0, 3.0, 5.0},
                                  {2.5, 2.0, 4.0}, {3.5, 1.0, 4.0}, {3.3, 2.0, 2.5}};
} // namespace

int DACCode(int p) {
  return static_cast<int>(DacPolarity((p - 1) * st.DACstep, st.Calc));
}

int ReadADC(int point, bool &abandoned) {
  // Backspace stops at once: at the first point, which waits longest, it does not wait for
  // the conversion. Any other key waits for the point, so that its readings are whole.
  Conversion c = Convert(point == st.beginplot ? BackspaceWaits : nullptr);
  abandoned =
      c.end == ConversionEnd::Stopped || (c.end == ConversionEnd::Failed && BackspaceWaits());
  return c.code;
}

double DemoPeak(double centre, double sharpness, double amplitude, double x) {
  double d = x - centre - st.Calibr.x;
  return amplitude * std::exp(-sharpness * d * d);
}

int DemoReading(int p, int k, int scanDir) {
  int n = SubscansPerPoint();
  double x = st.c[p].x + st.Forward_ * VoltsPerCode * scanDir * k / n;
  if (st.ForCalc == 'y') Randomize();
  double s = 0;
  for (const DemoLine &line : DemoLines)
    s += DemoPeak(line.centre, line.sharpness, line.amplitude, x);
  return static_cast<int>(Round((100 - Random(60)) * s)) + 20;
}
