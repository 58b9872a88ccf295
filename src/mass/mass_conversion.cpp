// Reference points marked on an indicator scale, and the conversion of the scale to a new
// indicator scale (a straight line) or to masses (square laws through the references).
#include "mass/mass_conversion.h"

#include <algorithm>
#include <cmath>

#include "grafik/field_editors.h"
#include "grafik/menu_panels.h"
#include "grafik/message_windows.h"
#include "platform/graph/graph.h"
#include "platform/machine/runtime.h"
#include "state/state.h"

namespace {

constexpr int Level = 2;
constexpr int Items = 5;

double &Reference(int k) {
  return (*st.Ar)[k];
}

// The data range as indices the columns hold.
int First() {
  return std::max(st.i_, 1);
}
int Last() {
  return std::min(st.i__, n__);
}

// The next reference point after k, up to and including last; 0 when there is none.
int NextReference(int k, int last) {
  for (int g = k + 1; g <= last; g++)
    if (Reference(g) != 0) return g;
  return 0;
}

void Refuse(const char *line1, const char *line2) {
  char key;
  SetWriteMode(CopyPut);
  Window_(100, 150, 400, 300, 4, cp866(line1), 30, cp866(line2), 60, "O'K", 90, true, 1, key);
  Beep(1000, 200);
}

void NoReferences() {
  Refuse("Опорные точки не введены!", "Попробуйте ввести заново");
}

// The mass law of reference point r at abscissa x.
double MassLaw(int r, double x) {
  const double xr = st.c[r].x;
  return Reference(r) / (xr * xr) * x * x;
}

void SetX(int k, double x) {
  st.c[k].x = static_cast<float>(x);
}

// Every reference defines m(x) = M x^2 / x_ref^2; between two references the two laws are
// averaged, and a point where they disagree by more than half a mass unit beeps.
void ConvertToMasses(int first, int last, int p) {
  for (int k = first; k < p; k++) SetX(k, MassLaw(p, st.c[k].x));
  for (int g = NextReference(p, last); g != 0; p = g, g = NextReference(g, last)) {
    for (int k = p + 1; k < g; k++) {
      const double a = MassLaw(p, st.c[k].x), b = MassLaw(g, st.c[k].x);
      if (std::fabs(a - b) > 0.5) Beep(1500, 1);
      SetX(k, (a + b) / 2);
    }
  }
  for (int k = last; k > p; k--) SetX(k, MassLaw(p, st.c[k].x));
  for (int k = first; k <= last; k++)
    if (Reference(k) != 0) SetX(k, Reference(k));
}

// A straight line through the first two references. Each abscissa is worked out from the
// first reference on its own, never summed from its neighbour, so that no drift builds up
// over the points and both references keep the values typed.
void ConvertToIndicator(int first, int last, int p1, int p2) {
  const double va = Reference(p1), vb = Reference(p2);
  const double d = (vb - va) / (p2 - p1);
  for (int k = first; k <= last; k++) SetX(k, va + (k - p1) * d);
  SetX(p2, vb);
}

// A reference at abscissa 0 gives no square law: its division would have no result.
bool ReferenceAtZero(int first, int last) {
  for (int k = first; k <= last; k++)
    if (Reference(k) != 0 && st.c[k].x == 0) return true;
  return false;
}

std::string ValueText(double v) {
  std::string text = FormatFixed(v, 6, 3);
  if (text.size() > 7) text.resize(7);
  return text;
}

void FillTexts(const std::string &value) {
  std::string padded = value;
  padded.resize(7, ' ');
  st.s[1] = cp866(" Введите опорные ИМЧ или массы  ");
  st.s[2] = cp866("введите индикатор:       ") + padded;
  st.s[3] = cp866("Преобразовать в новую шкалу ИМЧ");
  st.s[4] = cp866("введите массу:      ") + value;
  st.s[5] = cp866("Преобразовать в массы");
  st.s[6] = cp866("Стереть все опорные точки");
}

void DrawDialog() {
  DrawMenu(Level, 1, 1, 10, 10, st.s[1], 7);
  _3DBox(Level, 1, 8);
  for (int i = 1; i <= Items; i++) DrawMenu(Level, i, 1, 10, 24, st.s[i + 1], 1);
}

} // namespace

void ReferencePoints() {
  if (st.q < 1 || st.q > n__) return; // no point of the data under the cursor
  SetWriteMode(CopyPut);
  MinZero();
  BackGround(10, 10, 268, 95, 1);
  const std::string value = ValueText(Reference(st.q));
  FillTexts(value);
  DrawDialog();
  st.j = 1;
  inverse(Level, st.j, true);
  MenuKey(Level, Items, st.j, st.j);
  switch (st.j) {
  case 1:
  case 3: ReadInt(Level, st.j, 20, value, 1.0, Reference(st.q)); break;
  case 2:
  case 4:
    BackGround(10, 10, 0, 0, 0);
    ConvertInToMass(st.j);
    return;
  case 5: std::fill(st.Ar->begin() + 1, st.Ar->end(), 0.0); break;
  }
  BackGround(10, 10, 0, 0, 0);
}

void ConvertInToMass(int mode) {
  const int first = First(), last = Last();
  // Only references inside the data range count: the others have no points to convert.
  const int p = first > last ? 0 : NextReference(first - 1, last);
  if (p == 0) {
    NoReferences();
    return;
  }
  if (mode == 4) {
    if (ReferenceAtZero(first, last)) {
      Refuse("Опорная точка при ИМЧ = 0:", "закон масс не определён");
      return;
    }
    ConvertToMasses(first, last, p);
  } else {
    // One reference gives no line: the second one would be a point past the data.
    const int p2 = NextReference(p, last);
    if (p2 == 0) {
      NoReferences();
      return;
    }
    ConvertToIndicator(first, last, p, p2);
  }
  for (int k = first; k <= last; k++) Reference(k) = st.c[k].y;
  st.intomass = false;
}
