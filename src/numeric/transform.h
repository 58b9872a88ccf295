// The discrete Fourier transform of any length up to a column, through FFTW, on an aligned
// column of its own that the callers fill and read back, and the cyclic correlation.
#pragma once
#include <complex>
#include <span>

#include "state/state.h"

// The column the transforms work on, n__ values.
std::span<std::complex<double>> TransformColumn();

// Transforms the first n values of the column in place, 1 <= n <= n__:
// X(m) = sum over j of x(j) exp(sign 2 pi i j m / n), unscaled, sign +1 or -1. Each length
// and sign is planned once, at its first use.
void Transform(int n, int sign);

// sum over j of m[j] m[(j + lag) mod N] / S for every lag from 0, N the length of m (at most
// n__), through real transforms of length N, each planned once. The values lie in a column of
// the transforms, good until their next use.
std::span<const double> CyclicCorrelation(std::span<const double> m, double S);
