// The .dat spectrum file: an optional header of "< " comment lines, then one line per
// point with the abscissa and the ordinate.
#pragma once
#include "state/state.h"

// How one save writes the data: the points first..last of sums, times Scale and over the
// scan count that the header gives, less the zero level in the file's units. The options
// change the file written, never the measurement in memory.
struct SaveOptions {
  double Scale = 1;
  int ScanNumber = 1;
  double Zero = 0;
  int first = 1, last = 0;
  const Arr *sums = nullptr;
};

// A sum in the units of the file: times the scale, over the scan count. With no scan counted
// the sums stand unscaled rather than divided by zero.
double InFileUnits(const SaveOptions &o, double sum);

// The data in memory as it stands, over the plot range and with no zero level: the sums of a
// measurement at its scale and scan count (over the part of the range it was measured
// over), a file's ordinates at scale 1 and one scan.
SaveOptions DataHolds();

// Writes the data as o says to filename__, creating or replacing the file without asking. The
// old file is replaced only by a complete new one; a failure, or a value the loader could not
// read back, is shown in a window and leaves the old file as it was. True when the file was
// written.
bool Save_(const SaveOptions &o);

// Loads the file assigned to st.f (FileAttrib opens it there): offers to show its header,
// then reads its points into both data columns from index 1 and sets the range. A last
// abscissa without its ordinate is not taken for a point; a window says so. Returns
// false, with the data in memory untouched, for a file that cannot be read or holds fewer
// than two points; the caller enters the curve view only after true.
bool LoadSpectrum();
