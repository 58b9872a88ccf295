#pragma once
#include <string>

// Mode 1 writes the settings file, any other mode reads it.
void IniFile(int mode);
// The settings file of that name: in the settings directory, else in the working
// directory; false when neither opens.
bool FindSettingsFile(const std::string &name, std::string &found);
