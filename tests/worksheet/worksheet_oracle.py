# What numpy makes of a curve the program saved: one value per point of the file, in order.
#   worksheet_oracle.py derivative FILE       centred differences, one-sided at the ends
#   worksheet_oracle.py smooth FILE N         a straight line through points k-N+1..k+N
#                                             (ends repeated), evaluated at x[k]
#   worksheet_oracle.py autocorrelation FILE  cyclic correlation of the column centred on the
#                                             middle of its extremes, over its sum of squares
import sys

import numpy

op, path = sys.argv[1], sys.argv[2]
x, m = numpy.loadtxt(path, comments="<", unpack=True, ndmin=2)
count = len(m)
if op == "derivative":
    y = numpy.gradient(m, x)
elif op == "smooth":
    n = int(sys.argv[3])
    y = numpy.empty(count)
    for k in range(count):
        window = numpy.clip(numpy.arange(k - n + 1, k + n + 1), 0, count - 1)
        y[k] = numpy.polyval(numpy.polyfit(x[window], m[window], deg=1), x[k])
elif op == "autocorrelation":
    centred = m - (m.max() + m.min()) / 2
    y = numpy.array([numpy.dot(centred, numpy.roll(centred, -lag)) for lag in range(count)])
    y /= numpy.dot(centred, centred)
else:
    sys.exit("unknown operation " + op)
for v in y:
    print("%.17g" % v)
