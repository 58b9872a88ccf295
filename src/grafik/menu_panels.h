// Menu items, their frames and highlight, the key loop of a menu, and the three slots that
// save the screen under a panel.
#pragma once
#include <string>

void DrawMenu(int level, int item, int dir, int x0, int y0, const std::string &text, int colour);
void _3DBox(int level, int item, int shade);
void inverse(int level, int item, bool on);
void MenuKey(int level, int count, int start, int &choice);
// The next key, read whole: an extended key's second code is taken too, so that it cannot
// reach a menu as a stray letter. Returns the first code (0 for an extended key).
char ReadWholeKey();
void BackGround(int x1, int y1, int x2, int y2, int save);
void BackGround1(int x1, int y1, int x2, int y2, int save);
void BackGround2(int x1, int y1, int x2, int y2, int save);
