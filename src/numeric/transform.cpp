#include "numeric/transform.h"

#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The columns come from fftw_malloc, so that the library's vector code may run on them; the
// complex column's values are interleaved, real part first, as std::complex holds them. The
// real column holds what the real transforms take and give back, their spectrum the complex one.
struct Plans {
  fftw_complex *column = fftw_alloc_complex(n__);
  double *real = fftw_alloc_real(n__);
  std::array<std::array<fftw_plan, n__ + 1>, 2> bySign{};      // [0] minus, [1] plus; by length
  std::array<fftw_plan, n__ + 1> toSpectrum{}, fromSpectrum{}; // real to complex and back
  ~Plans() {
    for (auto *byLength : {&bySign[0], &bySign[1], &toSpectrum, &fromSpectrum})
      for (fftw_plan plan : *byLength)
        if (plan) fftw_destroy_plan(plan);
    fftw_free(real);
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

// The real column's spectrum, n / 2 + 1 values in the complex column, and the real values
// of such a spectrum back in the real column (the spectrum is lost then).
fftw_plan SpectrumPlanFor(int n, bool inverse) {
  Plans &p = ThePlans();
  fftw_plan &plan = (inverse ? p.fromSpectrum : p.toSpectrum)[n];
  if (!plan)
    plan = inverse ? fftw_plan_dft_c2r_1d(n, p.column, p.real, FFTW_ESTIMATE)
                   : fftw_plan_dft_r2c_1d(n, p.real, p.column, FFTW_ESTIMATE);
  return plan;
}

// The largest magnitude in m.
double Largest(std::span<const double> m) {
  double most = 0;
  for (double v : m) most = std::max(most, std::fabs(v));
  return most;
}

} // namespace

std::span<std::complex<double>> TransformColumn() {
  return {reinterpret_cast<std::complex<double> *>(ThePlans().column), size_t(n__)};
}

void Transform(int n, int sign) {
  fftw_execute(PlanFor(n, sign));
}

std::span<const double> CyclicCorrelation(std::span<const double> m, double S) {
  int n = int(m.size());
  if (n == 0) return {};
  // Scaled by a power of two near the largest value, the column's spectrum neither overflows
  // nor underflows where its direct sums would not; the scaling is exact.
  double largest = Largest(m);
  int e = largest > 0 && std::isfinite(largest) ? std::ilogb(largest) : 0;
  double down = std::ldexp(1.0, -e), up = std::ldexp(1.0, e);
  Plans &p = ThePlans();
  for (int j = 0; j < n; j++) p.real[j] = m[j] * down;
  fftw_execute(SpectrumPlanFor(n, false));
  // The power spectrum of a real column is real and even: its transform is the cyclic sums,
  // n times over, and the half that the real transforms keep is all of it.
  std::span<std::complex<double>> t = TransformColumn();
  for (int j = 0; j <= n / 2; j++) t[j] = std::norm(t[j]);
  fftw_execute(SpectrumPlanFor(n, true));
  for (int lag = 0; lag < n; lag++) p.real[lag] = p.real[lag] * up * (up / n) / S;
  return {p.real, size_t(n)};
}
