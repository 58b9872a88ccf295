#pragma once
#include <string>

#include "platform/files/files.h"

// The settings file, and the mass-spectrum mode's one, laid out as it is.
inline constexpr const char *SettingsFileName = "ionvista.ini";
inline constexpr const char *MassSettingsName = "mass.ini";
// The largest print size, in the Edit menu and in the file; the smallest is 1.
inline constexpr int PrintSizeMax = 60000;

// Mode 1 writes the settings file, any other mode reads it.
void IniFile(int mode);
// The name of the settings file in force: mass.ini in the mass-spectrum mode, else
// ionvista.ini.
std::string SettingsName();
// An empty settings file of that name in the working directory, made only where nothing of
// that name stands yet, so that no file is ever cut short; the I/O code, 0 when it was made
// (5 when the name is taken).
int CreateEmptySettings(const std::string &name);
// The settings file of that name: in the settings directory, else in the working
// directory; false when neither opens.
bool FindSettingsFile(const std::string &name, std::string &found);
// The settings' lines on an open file, in the one layout that ionvista.ini and mass.ini
// share: written from the program state, or read back into it (a value that cannot be read
// keeps the one it has).
void WriteSettings(TextFile &file);
void ReadSettings(TextFile &file);
