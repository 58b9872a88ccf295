// The reference points on an indicator scale and its conversion to a new scale or to masses.
#pragma once

// The reference-point dialog for the point under the cursor, shown before each cursor step
// while the reference-point mode is on.
void ReferencePoints();
// Rewrites the abscissae of the range from the reference points: mode 2 a new indicator
// scale, mode 4 masses.
void ConvertInToMass(int mode);
