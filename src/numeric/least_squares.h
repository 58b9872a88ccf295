// The least-squares straight line through a few points: the kernel of the worksheet's
// smoothing and of the scan's subscan fit.
#pragma once
#include <span>

#include "state/state.h"

// The line y = a + b * x through the pairs 1..n of x and y (n at most 32; later elements are
// ignored). Equal abscissae give the flat line through the mean of y, n < 1 gives a = b = 0.
void fit(const glndata &x, const glndata &y, int n, double &a, double &b);
// The same over every pair of the spans (0-based, of equal length), for windows longer than
// 32 points. False when no line is defined: no points, or all abscissae equal.
bool fit(std::span<const double> x, std::span<const double> y, double &a, double &b);
