#pragma once
#include <string>

// Redraws the tip strip at the left edge: text when given, otherwise a random tip.
void Tips(int size, const std::string &text);
// The tip Tips shows: text when given (the tip file is read all the same), otherwise a line
// of the tip file, each next line half as likely, sometimes the date or a credits line.
std::string ChooseTip(const std::string &text);
