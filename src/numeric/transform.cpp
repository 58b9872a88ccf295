#include "numeric/transform.h"

#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The column comes from fftw_malloc, so that the library's vector code may run on it; its
// values are interleaved, real part first, as std::complex holds them.
struct Plans {
  fftw_complex *column = fftw_alloc_complex(n__);
  std::array<std::array<fftw_plan, n__ + 1>, 2> bySign{}; // [0] minus, [1] plus; by length
  ~Plans() {
    for (auto &byLength : bySign)
      for (fftw_plan plan : byLength)
        if (plan) fftw_destroy_plan(plan);
    fftw_free(column);
    fftw_cleanup();
  }
};

Plans &ThePlans() {
  static Plans plans;
  return plans;
}

// FFTW_ESTIMATE plans in microseconds without touching the column, so that no first use of a
// length waits for the planner's measurements.
fftw_plan PlanFor(int n, int sign) {
  Plans &p = ThePlans();
  fftw_plan &plan = p.bySign[sign > 0][n];
  if (!plan)
    plan = fftw_plan_dft_1d(n, p.column, p.column, sign > 0 ? FFTW_BACKWARD : FFTW_FORWARD,
                            FFTW_ESTIMATE);
  return plan;
}

} // namespace

std::span<std::complex<double>> TransformColumn() {
  return {reinterpret_cast<std::complex<double> *>(ThePlans().column), size_t(n__)};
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
  double down = std::ldexp(1.0, -e), up = std::ldexp(1.0, e);
  std::span<std::complex<double>> t = TransformColumn();
  for (int j = 0; j < n; j++) t[j] = m[j] * down;
  Transform(n, -1);
  // The power spectrum is real and even: its transform is the cyclic sums, n times over.
  for (int j = 0; j < n; j++) t[j] = std::norm(t[j]);
  Transform(n, -1);
  for (int lag = 0; lag < n; lag++) out[lag] = t[lag].real() * up * (up / n) / S;
}
