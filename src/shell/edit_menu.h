// The Edit menu: first tick, grid step, plotted range, DAC step, print area, point shape.
#pragma once

void changerange();
void PixelProperties();
