# numpy's view of IonVista's Fourier transform of a range: reads the range's two columns
# (lines "Y M") and prints them as they should stand after the transform, one line "Y M" per
# position, and after a forward transform a line "rating R", R the decimal logarithm of the
# power in the lowest tenth of the positions over the rest ("rating none" when either is 0).
#
#   fft_oracle.py COLUMNS NN DIRECTION     (DIRECTION 1 forward, -1 inverse)
import sys

import numpy

path, nn, direction = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
columns = numpy.loadtxt(path, ndmin=2)
y, m = columns[:, 0].copy(), columns[:, 1].copy()
if direction == 1:
    m[:] = 0
    if nn > 1:
        # exp(+2 pi i n k / nn), unscaled: numpy's inverse without its 1 / nn.
        spectrum = nn * numpy.fft.ifft(y[:nn])
        y[:nn], m[:nn] = spectrum.real, spectrum.imag
elif nn > 1:
    spectrum = numpy.fft.fft(y[:nn] + 1j * m[:nn])
    y[:nn], m[:nn] = spectrum.real / nn, spectrum.imag
for a, b in zip(y, m):
    print("%.17g %.17g" % (a, b))
if direction == 1:
    power = y * y + m * m
    low = numpy.arange(len(y)) < (len(y) - 1) / 10
    signal, noise = power[low].sum(), power[~low].sum()
    if signal > 0 and noise > 0:
        print("rating %.17g" % numpy.log10(signal / noise))
    else:
        print("rating none")
