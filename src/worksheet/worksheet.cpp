// The worksheet menu: the choice, its parameter edited in place, the red question, the
// progress window, the operation over the range and the curve view afterwards.
#include "worksheet/worksheet.h"

#include <algorithm>
#include <string>

#include "grafik/field_editors.h"
#include "grafik/menu_panels.h"
#include "grafik/message_windows.h"
#include "numeric/fft.h"
#include "platform/graph/graph.h"
#include "platform/machine/runtime.h"
#include "state/state.h"
#include "worksheet/worksheet_ops.h"

namespace {

constexpr int Level = 2;
constexpr int MenuX = 200, TitleY = 150, ItemsY = 164;
constexpr int PanelRight = 435, PanelBottom = 342;

const char *const Title = "    Арифметика для данных    ";
const char *const Labels[ReturnItem + 1] = {"",
                                            "Добавить к колонке Y         ",
                                            "Умножить колонку Y на",
                                            "Добавить к колонке X",
                                            "Умножить колонку X на",
                                            "Производная кривой",
                                            "Сглаживание наименьш. квадр.",
                                            "Автокорреляционная функция",
                                            "Вычесть колонки: Y=Y-M",
                                            "Сложить колонки: Y=Y+M",
                                            "БПФ",
                                            "Обратное БПФ",
                                            "Поменять колонки: Y <--> M",
                                            "Отменить предыдущую операцию",
                                            "Возврат"};

void DrawPanel() {
  DrawMenu(Level, 1, 1, MenuX, TitleY, cp866(Title), 7);
  _3DBox(Level, 1, 8);
  for (int item = 1; item <= ReturnItem; item++)
    DrawMenu(Level, item, 1, MenuX, ItemsY, cp866(Labels[item]), 1);
}

// The editor starts from the last point's abscissa, which it shows only with hints on.
std::string FieldText() {
  int last = std::clamp(st.endplot, 0, n__ + 1);
  return FormatFixed(st.c[last].x, 3, 3);
}

double EditConstant(int item, double C, double step) {
  ReadInt(Level, item, 18, FieldText(), step, C);
  return C;
}

// A half-width below 0.5 still rounds to a window of one point on each side. One of a
// column's length or more is the whole range for every point, so it is bound there before
// it is rounded into an int.
int EditHalfWidth(int item, double initial, double largest, int fallback) {
  double v = initial;
  ReadInt(Level, item, 19, FieldText(), 1.0, v);
  if (v <= 0 || v > largest) return fallback;
  return std::max(1, static_cast<int>(Round(std::min(v, double(n__)))));
}

// What the item needs before the question; these changes stand whatever the answer.
void Prepare(WorksheetStep &step) {
  switch (step.item) {
  case AddToY:
    MinZero();
    step.C = EditConstant(AddToY, -st.MinZeroo, 1.0);
    st.MinZeroo = -step.C;
    break;
  case MultiplyY: step.C = EditConstant(MultiplyY, 1, 1.0); break;
  case AddToX: step.C = EditConstant(AddToX, st.voltstep__, st.voltstep__); break;
  case MultiplyX: step.C = EditConstant(MultiplyX, 1, 1.0); break;
  case Derivative: step.n = EditHalfWidth(Derivative, 1, 1e300, 1); break;
  case Smoothing: step.n = EditHalfWidth(Smoothing, 2, MaxHalfWidth, 2); break;
  case Autocorrelation: step.S = CentreForCorrelation(); break;
  case UndoAll: PrepareUndo(); break;
  case ReturnItem: step.item = 0; break;
  }
}

struct Question {
  std::string line1, line2;
};

Question QuestionOf(const WorksheetStep &s) {
  switch (s.item) {
  case AddToY:
    return {cp866("Сложить координату Y"), cp866("с ") + FormatFixed(s.C, 6, 3) + ": Y=M+C"};
  case MultiplyY:
    return {cp866("Координаты Y умножаются "), cp866("на ") + FormatFixed(s.C, 3, 3) + ": Y=C*M"};
  case AddToX:
    return {cp866("Координаты X справа от курсора"),
            cp866("сместятся на ") + FormatFixed(s.C, 3, 3)};
  case MultiplyX:
    return {cp866("Растянуть/сжать координату X"), FormatFixed(s.C, 3, 3) + ": X=C*M"};
  case Derivative: return {"The current curve will be replaced", "by differentiated curve Y=dM/dX"};
  case Smoothing: return {cp866("Сглаживание методом "), cp866("наименьших квадратов: Y=f(M)")};
  case Autocorrelation: return {cp866("Автокорреляционная функция"), "Y=Sum(Mi*Mj)"};
  case SubtractColumns: return {cp866("Разность колонок "), "Y=Y-M"};
  case AddColumns: return {cp866("Сумма колонок"), "Y=Y+M"};
  case ForwardFFT: return {cp866("Быстрое преобразование"), cp866("Фурье")};
  case InverseFFT: return {cp866("Обратное "), cp866("преобразование Фурье")};
  case ExchangeColumns: return {"Massives Y & M", "will be exchanged"};
  default: return {"All the previous operations", "will be undone: Y:=M"};
  }
}

// Said once after the operation, so that a curve with holes in it is not taken for a result.
void ReportMissed(int missed) {
  char key = 0;
  Window_(150, 150, 450, 250, 4, "Not applied at " + FormatInt(missed) + " point(s):", 20,
          "no spread of X or M there,", 40, "their values are kept", 60, true, 1, key);
}

// An operation whose result would hold an infinity or a NaN is taken back whole: such a value
// cannot be drawn, and the file it reached could not be read back.
void ReportNotFinite() {
  char key = 0;
  Window_(150, 150, 450, 250, 4, "Not applied: the result would", 20, "leave the range of numbers;",
          40, "the data are kept", 60, true, 1, key);
}

} // namespace

void Worksheet(void (*curveView)()) {
  BackGround1(MenuX, TitleY, PanelRight, PanelBottom, 1);
  DrawPanel();
  inverse(Level, 1, true);
  WorksheetStep step;
  MenuKey(Level, ReturnItem, 1, step.item);
  const WorksheetData kept = KeepData();
  Prepare(step);
  BackGround1(MenuX, TitleY, 0, 0, 0);
  if (step.item == 0) return;

  Question q = QuestionOf(step);
  Window_(150, 150, 450, 300, 4, q.line1, 30, q.line2, 60, "Y / N", 90, true, 1, st.cc);
  if (st.cc != 'y') return;
  char key = 0;
  BackGround1(200, 150, 393, 183, 1); // the progress window and its shadow
  Window_(200, 150, 390, 180, 9, cp866("Прогресс"), 2, "", 0, "", 0, false, 1, key);
  if (step.item == ForwardFFT) FFT(1, q.line1);
  if (step.item == InverseFFT) FFT(-1, q.line1);
  int missed = ApplyToRange(step);
  if (LeftTheNumbers(kept)) {
    PutBack(kept);
    ReportNotFinite();
    BackGround1(200, 150, 0, 0, 0);
    return;
  }
  // M now holds the curve that Y showed: values that stand as they are, not sums of scans.
  if (step.item == ExchangeColumns) st.FileValues = true;
  if (missed) ReportMissed(missed);
  curveView();
  if (step.item == ForwardFFT) OutTextXY(100, 100, q.line1);
}
