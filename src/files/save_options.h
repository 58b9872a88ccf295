// The save options dialog, the file status boxes and the default zero level.
#pragma once
#include <string>

// The name, size and date of a file and the current scale, in two boxes at the top right;
// with open, the file is also opened for reading on st.f.
void FileAttrib(const std::string &name, bool open);
// MinZeroo := the smallest accumulator value of the plot range.
void MinZero();
// How the next save writes the curve: scale, scan count, decimals, zero level and whether the
// comment header goes in (the comment editor follows when it does).
void EnterScale();
