// The sub-scan box: the readings of a point's last cycle against their time coordinates, with
// the straight line fitted through them and the spread of the readings above them.
#pragma once

// t[1..n] and reading[1..n], n >= 2; the line is intercept + slope * t. Drawn whole at every
// point, in the current write mode and colour.
void DrawSubscanBox(const int *t, const int *reading, int n, double intercept, double slope);
