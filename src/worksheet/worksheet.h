// The data worksheet: arithmetic, derivative, smoothing, correlation and transforms of the
// curve's two columns over the plot range.
#pragma once

// An operation that changed the data ends in curveView, which shows the curve; a forward
// transform's rating is written over the screen it leaves.
void Worksheet(void (*curveView)());
