#pragma once

// Mode 1 writes the settings file, any other mode reads it.
void IniFile(int mode);
