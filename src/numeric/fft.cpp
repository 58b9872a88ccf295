#include "numeric/fft.h"

#include <cmath>
#include <numbers>
#include <utility>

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

// Decimation in frequency on R(i) = c[base + i].y, I(i) = Ar[base + i], i = 1..nn: the
// outputs come out in bit-reversed order.
void Butterflies(int base, int nn, int direction) {
  data__ *__restrict c = st.c.data() + base;
  double *__restrict ar = st.Ar->data() + base;
  double theta = 2 * std::numbers::pi * direction / nn;
  int half = nn;
  while (half > 1) {
    int span = half;
    half /= 2;
    double cs = std::cos(theta), sn = std::sin(theta);
    double wr = 1, wi = 0;
    for (int j = 1; j <= half; j++) {
      for (int k = j; k <= nn; k += span) {
        int l = k + half;
        double ti = ar[k] - ar[l];
        ar[k] += ar[l];
        double tr = c[k].y - c[l].y;
        c[k].y += c[l].y;
        ar[l] = tr * wi + ti * wr;
        c[l].y = tr * wr - ti * wi;
      }
      double wrOld = wr;
      wr = wr * cs - wi * sn;
      wi = wi * cs + wrOld * sn;
    }
    theta *= 2;
  }
}

void BitReversal(int base, int nn) {
  data__ *c = st.c.data() + base;
  double *ar = st.Ar->data() + base;
  int j = 1;
  for (int i = 1; i < nn; i++) {
    if (j > i) {
      std::swap(ar[i], ar[j]);
      std::swap(c[i].y, c[j].y);
    }
    int m = nn / 2;
    while (j > m) {
      j -= m;
      m /= 2;
    }
    j += m;
  }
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
    Butterflies(base, nn, direction);
    BitReversal(base, nn);
    // Only the transformed positions were scaled up; the rest of the range keeps its Y.
    if (direction != 1)
      for (int i = 1; i <= nn; i++) st.c[base + i].y /= nn;
  }
  if (direction != 1) return;
  double signal = 0, noise = 0;
  double tenth = (st.endplot - st.beginplot) / 10.0;
  for (int k = st.beginplot; k <= st.endplot; k++) {
    double power = st.c[k].y * st.c[k].y + ar[k] * ar[k];
    (k - st.beginplot < tenth ? signal : noise) += power;
  }
  text = Rating(signal, noise);
}
