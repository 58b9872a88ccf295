// The File menu and the picker that opens and saves the .dat files of the working directory.
#pragma once
#include "files/dat_file.h"

// The File menu: open a file, start a new measurement, save as, print, return.
void File_();

// The picker, ten files to a page in name order: mode 1 opens the picked file in the curve
// view; mode 0 saves the data as save says under a typed name after the name checks.
void Open_(int mode, const SaveOptions &save);
