#include "numeric/transform.h"

#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The columns come from fftw_malloc, so that the library's vector code may run on them. The
// split transform runs with the minus sign; with the parts exchanged, with the plus sign.
struct Plans {
  double *re = fftw_alloc_real(n__);
  double *im = fftw_alloc_real(n__);
  std::array<std::array<fftw_plan, n__ + 1>, 2> bySign{}; // [0] minus, [1] plus; by length
  ~Plans() {
    for (auto &byLength : bySign)
      for (fftw_plan plan : byLength)
        if (plan) fftw_destroy_plan(plan);
    fftw_free(re);
    fftw_free(im);
    fftw_cleanup();
  }
};

Plans &ThePlans() {
  static Plans plans;
  return plans;
}

// FFTW_ESTIMATE plans in microseconds without touching the columns, so that no first use of a
// length waits for the planner's measurements.
fftw_plan PlanFor(int n, int sign) {
  Plans &p = ThePlans();
  bool plus = sign > 0;
  fftw_plan &plan = p.bySign[plus][n];
  if (!plan) {
    fftw_iodim dim{n, 1, 1};
    double *ri = plus ? p.im : p.re, *ii = plus ? p.re : p.im;
    plan = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, ri, ii, ri, ii, FFTW_ESTIMATE);
  }
  return plan;
}

} // namespace

SplitColumns TransformColumns() {
  Plans &p = ThePlans();
  return {{p.re, size_t(n__)}, {p.im, size_t(n__)}};
}

void Transform(int n, int sign) {
  fftw_execute(PlanFor(n, sign));
}

void CyclicCorrelation(std::span<const double> m, double S, std::span<double> out) {
  int n = int(m.size());
  if (n == 0) return;
  // Scaled by a power of two near the largest value, the column's spectrum neither overflows
  // nor underflows where its direct sums would not; the scaling is exact.
  double largest = 0;
  for (double v : m) largest = std::max(largest, std::fabs(v));
  int e = largest > 0 && std::isfinite(largest) ? std::ilogb(largest) : 0;
  SplitColumns t = TransformColumns();
  for (int j = 0; j < n; j++) {
    t.re[j] = std::ldexp(m[j], -e);
    t.im[j] = 0;
  }
  Transform(n, -1);
  // The power spectrum is real and even: its transform is the cyclic sums, n times over.
  for (int j = 0; j < n; j++) {
    t.re[j] = t.re[j] * t.re[j] + t.im[j] * t.im[j];
    t.im[j] = 0;
  }
  Transform(n, -1);
  for (int lag = 0; lag < n; lag++) out[lag] = std::ldexp(t.re[lag] / n, 2 * e) / S;
}
