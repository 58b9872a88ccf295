#pragma once
#include <string>

#include "platform/files.h"

// Mode 1 writes the settings file, any other mode reads it.
void IniFile(int mode);
// The settings file of that name: in the settings directory, else in the working
// directory; false when neither opens.
bool FindSettingsFile(const std::string &name, std::string &found);
// The settings' lines on an open file, in the one layout that ionvista.ini and mass.ini
// share: written from the program state, or read back into it (a value that cannot be read
// keeps the one it has).
void WriteSettings(TextFile &file);
void ReadSettings(TextFile &file);
