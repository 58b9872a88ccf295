// The data worksheet: arithmetic, derivative, smoothing, correlation and transforms of the
// curve's two columns over the plot range.
#pragma once

void Worksheet();
