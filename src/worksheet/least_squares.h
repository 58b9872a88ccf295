// The least-squares straight line through a few points: the kernel of the worksheet's
// smoothing and of the scan's subscan fit.
#pragma once
#include "state/state.h"

// The line y = a + b * x through the pairs 1..n of x and y (n at most 32; later elements are
// ignored). Equal abscissae give the flat line through the mean of y, n < 1 gives a = b = 0.
void fit(const glndata &x, const glndata &y, int n, double &a, double &b);
