/*
 * Fits a least-squares line from sums taken about the mean abscissa. The glndata overload cuts out
 * its pairs and passes them to the span overload.
 */
#include "numeric/least_squares.h"

#include <algorithm>

void fit(const glndata &x, const glndata &y, int n, double &a, double &b) {
  // Element 0 is skipped, so n stops at size - 1.
  n = std::clamp(n, 0, static_cast<int>(x.size()) - 1);
  fit(std::span<const double>(x).subspan(1, n), std::span<const double>(y).subspan(1, n), a, b);
}

bool fit(std::span<const double> x, std::span<const double> y, double &a, double &b) {
  size_t n = std::min(x.size(), y.size());
  a = 0;
  b = 0;
  if (n < 1) return false;
  double sumX = 0, sumY = 0;
  for (size_t i = 0; i < n; i++) {
    sumX += x[i];
    sumY += y[i];
  }
  double mean = sumX / n;
  double sumT2 = 0, sumTY = 0;
  // Tested directly: the mean of equal values need not equal them in floating point.
  bool equal = true;
  for (size_t i = 0; i < n; i++) {
    double t = x[i] - mean;
    sumT2 += t * t;
    sumTY += t * y[i];
    equal = equal && x[i] == x[0];
  }
  if (equal || sumT2 == 0) {
    a = sumY / n;
    return false;
  }
  // For (1, 2), (2, 4), (3, 6): b = 4 / 2 = 2, a = 0.
  b = sumTY / sumT2;
  a = (sumY - sumX * b) / n;
  return true;
}
