#include "numeric/fft.h"

#include <algorithm>
#include <cmath>

#include "numeric/transform.h"
#include "platform/machine/runtime.h"
#include "state/state.h"

namespace {

// The largest power of two not above the range's length, at most a column; 1 for a range
// too short to transform.
int TransformLength(int points) {
  int nn = 1;
  for (int p = 2; p <= n__; p *= 2)
    if (p <= points) nn = p;
  return nn;
}

// R(i) = c[base + i].y, I(i) = Ar[base + i], i = 1..nn, through the aligned column of the
// library's transform: Y lies in the point records, 3 doubles apart.
void TransformRange(int base, int nn, int direction) {
  std::span<std::complex<double>> t = TransformColumn();
  data__ *c = st.c.data() + base + 1;
  double *ar = st.Ar->data() + base + 1;
  for (int i = 0; i < nn; i++) t[i] = {c[i].y, ar[i]};
  Transform(nn, direction);
  for (int i = 0; i < nn; i++) {
    c[i].y = t[i].real();
    ar[i] = t[i].imag();
  }
}

// Y^2 + M^2 summed over the points from..to.
double Power(int from, int to) {
  const Arr &ar = *st.Ar;
  double sum = 0;
  for (int k = from; k <= to; k++) sum += st.c[k].y * st.c[k].y + ar[k] * ar[k];
  return sum;
}

// The decimal logarithm of the power in the lowest tenth of the positions over the power in
// the rest; a ratio without a logarithm is named instead of computed.
std::string Rating(double signal, double noise) {
  std::string text = "Signal/Noise= ";
  if (signal <= 0) return text + "no signal";
  if (noise <= 0) return text + "no noise";
  return text + FormatFixed(std::log10(signal / noise), 3, 3);
}

} // namespace

void FFT(int direction, std::string &text) {
  Arr &ar = *st.Ar;
  int nn = TransformLength(st.endplot - st.beginplot + 1);
  int base = st.beginplot - 1;
  if (direction == 1) ar.fill(0);
  if (nn > 1) {
    TransformRange(base, nn, direction);
    // Only the transformed positions were scaled up; the rest of the range keeps its Y.
    if (direction != 1)
      for (int i = 1; i <= nn; i++) st.c[base + i].y /= nn;
  }
  if (direction != 1) return;
  // The positions k - beginplot below a tenth of endplot - beginplot are the signal.
  int signalEnd = st.beginplot + static_cast<int>(std::ceil((st.endplot - st.beginplot) / 10.0));
  text = Rating(Power(st.beginplot, signalEnd - 1),
                Power(std::max(signalEnd, st.beginplot), st.endplot));
}
