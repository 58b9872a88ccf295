// The new-measurement dialog: the name, ranges, steps and scan settings of the next
// measurement.
#pragma once

// The curve procedure's panels that the dialog opens: the scan options (its item 8) and,
// on leaving while no board is known, the question whether one is installed.
struct NewFileCalls {
  void (*Options)();
  bool (*InitDevice)();
};

// Opens the dialog; on leaving, the settings are stored and the converter is set up again.
void NewFile(const NewFileCalls &calls);
