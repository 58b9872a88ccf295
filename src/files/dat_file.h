// The .dat spectrum file: an optional header of "< " comment lines, then one line per
// point with the abscissa and the ordinate.
#pragma once

// Writes the points beginplot..endplot of the accumulator to filename__, creating or
// replacing the file without asking. The old file is replaced only by a complete new one;
// a failure is shown in a window with its I/O code. True when the file was written.
bool Save_();

// True when nothing unsaved is in memory, or when the operator answers Yes to the red
// question whether to discard the scans no file holds.
bool MayDiscardScans();

// Loads the file assigned to st.f (FileAttrib opens it there): offers to show its header,
// then reads its points into both data columns from index 1 and sets the range. A last
// abscissa without its ordinate is not taken for a point; a window says so. Returns
// false, with the data in memory untouched, for a file that cannot be read or holds fewer
// than two points; the caller enters the curve view only after true.
bool LoadSpectrum();
