// The save options dialog and the file status boxes.
#pragma once
#include <string>

#include "files/dat_file.h"

// The name, size and date of a file and the current scale, in two boxes at the top right;
// with open, the file is also opened for reading on st.f.
void FileAttrib(const std::string &name, bool open);
// How the next save writes the curve: scale, scan count, decimals, zero level and whether the
// comment header goes in (the comment editor follows when it does). The scale, the scan count
// and the zero level start from o, what the data holds, and are shown and edited in the
// units of the file; the zero level starts as the lowest point of the data until one is
// typed.
void EnterScale(SaveOptions &o);
