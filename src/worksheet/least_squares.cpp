#include "worksheet/least_squares.h"

#include <algorithm>

void fit(const glndata &x, const glndata &y, int n, double &a, double &b) {
  n = std::min(n, static_cast<int>(x.size()) - 1);
  a = 0;
  b = 0;
  if (n < 1) return;
  double sumX = 0, sumY = 0;
  for (int i = 1; i <= n; i++) {
    sumX += x[i];
    sumY += y[i];
  }
  double mean = sumX / n;
  double sumT2 = 0, sumTY = 0;
  // Tested directly: the mean of equal values need not equal them in floating point.
  bool equal = true;
  for (int i = 1; i <= n; i++) {
    double t = x[i] - mean;
    sumT2 += t * t;
    sumTY += t * y[i];
    equal = equal && x[i] == x[1];
  }
  if (equal || sumT2 == 0) {
    a = sumY / n;
    return;
  }
  b = sumTY / sumT2;
  a = (sumY - sumX * b) / n;
}
