// The file status boxes and the default zero level.
#pragma once
#include <string>

// The name, size and date of a file and the current scale, in two boxes at the top right;
// with open, the file is also opened for reading on st.f.
void FileAttrib(const std::string &name, bool open);
// MinZeroo := the smallest accumulator value of the plot range.
void MinZero();
