// Editing a dialog value in place, inside the menu item that shows it: text, real numbers
// with arrow-key steps, integers with limits, and the caret they blink while waiting.
#pragma once
#include <string>

// Blinks a caret at (x, y) until a key is waiting; the key is left unread.
void Cursor(int x, int y);
// Text in the field at column col of the item; maxlen 8 takes file-name characters only,
// any other limit printable characters only (no control character, no DEL). A trailing
// on/off marker of text is kept out of the edit and put back on result.
void ReadStr(int level, int item, int col, std::string text, int maxlen, std::string &result);
// A real number; the arrows and page keys change value at once by step (or cycle through
// the intensity scales while st.ScaleBool is set).
void ReadInt(int level, int item, int col, std::string text, double step, double &value);
// An integer in min < r <= max (no limits when min = max); a refused value beeps and
// leaves result as it was.
void Position(int level, int item, int col, double step, int value, int width, double min,
              double max, int &result);
// An integer without its sign, for fields that drop it; the one value whose magnitude no
// int holds becomes the largest int.
int Magnitude(int v);
