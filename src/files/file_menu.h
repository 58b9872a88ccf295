// The File menu and the picker that opens and saves the .dat files of the working directory.
#pragma once
#include "files/dat_file.h"

// What the File menu leaves to its caller: nothing more, the curve view of the file it
// opened, the new-measurement dialog and its scan panel, or the print of the screen.
enum class FileNext { Menu, CurveView, NewMeasurement, Print };

// The File menu: open a file, start a new measurement, save as, print, return.
FileNext File_();

// The picker, ten files to a page in name order: mode 1 opens the picked file for the curve
// view and is true when it did; mode 0 saves the data as save says under a typed name after
// the name checks.
bool Open_(int mode, const SaveOptions &save);
