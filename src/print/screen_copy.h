// The hard copy of a rectangle of the screen on a 9-pin dot-matrix printer (ESC/P bit images).
#pragma once

// Prints (x1, y1)-(x2, y2) of the screen, width units of 48 printer columns across and height
// units of 85 dot rows down; Escape asks whether to stop.
void PrintImage(int x1, int y1, int x2, int y2, double width, double height);
