// The message box of the system, with its optional Yes / No / Cancel row, and the beep.
#pragma once
#include <string>

void Window_(int x1, int y1, int x2, int y2, int colour, const std::string &line1, int dy1,
             const std::string &line2, int dy2, const std::string &line3, int dy3, bool wait,
             int shadow, char &key);
// The red question at (150, 150)-(450, 300) with the Yes / No / Cancel row, which the keys y
// and n answer as well as the buttons: a question the operator meets in the middle of the
// work. Returns 'y', 'n' or 'c'.
char YesNoQuestion(const std::string &line1, const std::string &line2);
// True when no scans that no file holds are in memory, or when the operator answers Yes to the
// red question whether to discard them: asked by every way that discards them (Start, a new
// measurement, opening a file, QUIT, the indicator modes).
bool MayDiscardScans();
// A tone of Round(f / 2) Hz for 2 x d milliseconds.
void Beep(int f, int d);
