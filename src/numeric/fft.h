// The Fourier transform of the plot range, in place.
#pragma once
#include <string>

// direction 1 transforms Y of the range forward, -1 back; after a forward transform text
// receives the signal-to-noise rating, after an inverse one it is left as it was.
void FFT(int direction, std::string &text);
