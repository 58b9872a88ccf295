// The two-operand calculator on cursor readings: the operand menu and the calculator menu
// with its results, memory and the keys that move a result into a, b or m.
#include "cey/calculator.h"

#include "grafik/field_editors.h"
#include "grafik/menu_panels.h"
#include "platform/machine/runtime.h"
#include "state/state.h"

namespace {

constexpr int Level = 2;
constexpr int X0 = 250, Y0 = 0;
constexpr int OperandItems = 3;
constexpr int CalcItems = 10;
// The calculator's items are 24 characters wide: the saved area reaches their right edge.
constexpr int SaveRight = X0 + 8 * 24, SaveBottom = 200;

std::string Operand(const std::string &label, double v) {
  return CutLine(label + FormatFixed(v, 6, 3));
}

std::string Result(const char *label, double r, int width, const char *units = "") {
  return CutLine(label + FormatFixed(r, width, 3) + units);
}

void DrawItems(int count, int selected) {
  for (int i = 1; i <= count; i++) DrawMenu(Level, i, 1, X0, Y0, st.s[i], 1);
  inverse(Level, selected, true);
}

// What one run of the calculator keeps besides the item texts.
struct CalcRun {
  double r = 0;
  bool firstPass = true;
  bool memoryShown = false;
  // Item 4 keeps its result text once chosen, also when the result is 0 or a is 0.
  bool relativeShown = false;
};

void CalcTexts(CalcRun &run) {
  st.s[1] = cp866("Калькулятор             ");
  st.s[2] = Operand("a=", st.ACalc);
  st.s[3] = Operand("b=", st.BCalc);
  if (!run.relativeShown) st.s[4] = cp866("b относительно a, %");
  if (run.firstPass) {
    st.s[5] = cp866("Деление    a/b=");
    st.s[6] = cp866("Умножение  a*b=");
    st.s[7] = cp866("Сумма      a+b=");
    st.s[8] = cp866("Разность   a-b=");
    run.firstPass = false;
  }
  if (!run.memoryShown) st.s[9] = cp866("Выбор: \"a\",\"b\" или \"m\"");
  st.s[10] = cp866("Выход из калькулятора");
}

void ResultKey(double r) {
  switch (ReadWholeKey()) {
  case 'a': st.ACalc = r; break;
  case 'b': st.BCalc = r; break;
  case 'm': st.CCalc = r; break;
  }
}

void MemoryKey() {
  switch (ReadWholeKey()) {
  case 'a': st.ACalc = st.CCalc; break;
  case 'b': st.BCalc = st.CCalc; break;
  }
}

// Items 2..9. A zero divisor leaves r as it was, and the item shows it again.
void CalcAction(int sel, CalcRun &run) {
  double &r = run.r;
  switch (sel) {
  case 2: ReadInt(Level, 2, 10, "", 1.0, st.ACalc); return;
  case 3: ReadInt(Level, 3, 10, "", 1.0, st.BCalc); return;
  case 4:
    if (st.ACalc != 0) r = st.BCalc * (100 / st.ACalc);
    st.s[4] = Result("b*100/a=  ", r, 4, " %");
    run.relativeShown = true;
    break;
  case 5:
    if (st.BCalc != 0) r = st.ACalc / st.BCalc;
    st.s[5] = Result("a/b=  ", r, 6);
    break;
  case 6:
    r = st.ACalc * st.BCalc;
    st.s[6] = Result("a*b=  ", r, 6);
    break;
  case 7:
    r = st.ACalc + st.BCalc;
    st.s[7] = Result("a+b=  ", r, 7);
    break;
  case 8:
    r = st.ACalc - st.BCalc;
    st.s[8] = Result("a-b =  ", r, 6);
    break;
  case 9:
    st.s[9] = Operand(cp866("Память m ="), st.CCalc);
    run.memoryShown = !run.memoryShown;
    MemoryKey();
    return;
  }
  ResultKey(r);
}

// One run of the calculator; true when item 1 asks for a fresh one.
bool RunCalculator() {
  BackGround(X0, Y0, SaveRight, SaveBottom, 1);
  CalcRun run;
  int sel = 1;
  for (;;) {
    CalcTexts(run);
    DrawItems(CalcItems, sel);
    MenuKey(Level, CalcItems, sel, sel);
    if (sel == 1 || sel == 0 || sel == CalcItems) break;
    CalcAction(sel, run);
  }
  BackGround(X0, Y0, 0, 0, 0);
  return sel == 1;
}

} // namespace

void Relative(double a, double b) {
  int sel = 1;
  for (;;) {
    st.s[1] = cp866("Калькулятор (ESC-выход)");
    st.s[2] = Operand("a=", a);
    st.s[3] = Operand("b=", b);
    DrawItems(OperandItems, 1);
    MenuKey(Level, OperandItems, 1, sel);
    if (sel == 1) Calculator();
    if (sel != 2 && sel != 3) return;
    if (sel == 2) {
      ReadInt(Level, 2, 10, "", 0.2, st.ACalc);
      a = st.ACalc;
    } else {
      ReadInt(Level, 3, 10, "", 0.2, st.BCalc);
      b = st.BCalc;
    }
  }
}

// Item 1 restarts the calculator with fresh texts; a loop instead of a nested call keeps
// the stack flat however often it is chosen.
void Calculator() {
  while (RunCalculator()) {
  }
}
