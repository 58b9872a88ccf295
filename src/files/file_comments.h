// The comment editor of the file header.
#pragma once

// Switches comment lines on and off and edits their texts; switched-on lines are written as
// header lines of the saved file. Lines 4 and 5 show the scale and the scan count that file
// is written with.
void Commentary(double scale, int scans);
