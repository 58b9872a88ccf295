// The message box of the system, with its optional Yes / No / Cancel row, and the beep.
#include "grafik/message_windows.h"

#include "grafik/menu_panels.h"
#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/runtime.h"
#include "platform/machine/sound_time.h"
#include "state/state.h"

namespace {

// Compared by its text: a caller that passes exactly this as line3 gets the button row instead of
// a third line.
const std::string AskMarker = "Y / N";

void DrawButtons(int x0, int y0) {
  st.s[1] = "   Yes";
  st.s[2] = "    No";
  st.s[3] = "  Cancel";
  SetTextJustify(LeftText, TopText);
  for (st.ic = 1; st.ic <= 3; st.ic++) DrawMenu(1, st.ic, 0, x0, y0, st.s[st.ic], 7);
}

// Yes / No / Cancel chosen with the arrows; Enter answers, and with letters also the keys
// y and n.
char AskButtons(int x0, int y0, bool letters) {
  st.jo = 1;
  DrawButtons(x0, y0);
  for (;;) {
    inverse(1, st.jo, true);
    char key = ReadKey();
    inverse(1, st.jo, false);
    // The button number indexes the answer letters from 0: st.jo = 2 picks 'n'.
    if (key == 13) return "ync"[st.jo - 1];
    if (letters && (key == 'y' || key == 'Y')) return 'y';
    if (letters && (key == 'n' || key == 'N')) return 'n';
    // Other plain keys are ignored; a 0 announces an extended key, whose second code the next
    // ReadKey takes.
    if (key != 0) continue;
    uint8_t code = static_cast<uint8_t>(ReadKey());
    if (code == kRight) {
      // Both arrows wrap round the row: right from 3 gives 3 % 3 + 1 = 1, left from 1 gives 3.
      st.jo = st.jo % 3 + 1;
    } else if (code == kLeft) {
      st.jo = st.jo == 1 ? 3 : st.jo - 1;
    } else {
      Beep(100, 40);
      DrawButtons(x0, y0);
    }
  }
}

void MessageWindow(int x1, int y1, int x2, int y2, int colour, const std::string &line1, int dy1,
                   const std::string &line2, int dy2, const std::string &line3, int dy3, bool wait,
                   int shadow, bool letters, char &key) {
  // The saved area reaches 5 beyond the box, so it also covers the shadow, which is offset by 3.
  // Without wait nothing is saved, the box stays on the screen and key is left unset.
  if (wait) BackGround(x1, y1, x2 + 5, y2 + 5, 1);
  GetFillSettings(st.FillInfo);
  GetTextSettings(st.OldStyle);
  if (shadow == 1) {
    SetFillStyle(SolidFill, 7);
    Bar(x1 + 3, y1 + 3, x2 + 3, y2 + 3);
  }
  SetFillStyle(SolidFill, colour);
  Bar(x1, y1, x2, y2);
  // Only the frame is drawn in 15; the text below keeps the colour that was current on entry.
  int textColour = GetColor();
  SetColor(15);
  Rectangle(x1, y1, x2, y2);
  SetColor(textColour);

  bool ask = line3 == AskMarker;
  int cx = x1 + (x2 - x1) / 2;
  SetTextJustify(CenterText, TopText);
  OutTextXY(cx, y1 + dy1, line1);
  OutTextXY(cx, y1 + dy2, line2);
  if (!ask) OutTextXY(cx, y1 + dy3, line3);
  // Colour 4 sounds five rising tones, 200 to 1000 Hz for 100 ms each, before any key is read.
  if (colour == 4)
    for (int n = 1; n <= 5; n++) Beep(400 * n, 50);

  if (wait) {
    key = ask ? AskButtons(x1 + 30, y1 + dy3 + 20, letters) : ReadKey();
    BackGround(x1, y1, 0, 0, 0);
  }
  // The button row switches to left justification, so the settings read on entry are put back only
  // after it has finished.
  SetTextJustify(st.OldStyle.Horiz, st.OldStyle.Vert);
  SetFillStyle(st.FillInfo.Pattern, st.FillInfo.Color);
}

} // namespace

void Beep(int f, int d) {
  Sound(static_cast<int>(Round(f / 2.0)));
  Delay(2 * d);
  NoSound();
}

void Window_(int x1, int y1, int x2, int y2, int colour, const std::string &line1, int dy1,
             const std::string &line2, int dy2, const std::string &line3, int dy3, bool wait,
             int shadow, char &key) {
  MessageWindow(x1, y1, x2, y2, colour, line1, dy1, line2, dy2, line3, dy3, wait, shadow, false,
                key);
}

char YesNoQuestion(const std::string &line1, const std::string &line2) {
  char key = 0;
  MessageWindow(150, 150, 450, 300, 4, line1, 30, line2, 60, AskMarker, 90, true, 1, true, key);
  return key;
}

// Once the operator has let them go, the same scans are not asked about again.
bool MayDiscardScans() {
  if (!st.ScansUnsaved) return true;
  // No and Cancel both leave the flag set, so the next call asks again.
  if (YesNoQuestion(cp866("Сканы в памяти не записаны в файл!"), cp866("Отбросить их?")) != 'y')
    return false;
  st.ScansUnsaved = false;
  return true;
}
