// The new-measurement dialog: the name, ranges, steps and scan settings of the next
// measurement.
#pragma once

// Opens the dialog; on leaving, the settings are stored and the converter is set up again.
void NewFile();
