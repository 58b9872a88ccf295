// Mass indicator files: the choice among the settings directory's .mas files and the curve
// one of them describes.
#pragma once
#include <string>

// Clears the data and loads the indicator file the operator chooses.
void MassIndicator();
// The chosen file's name; empty when the choice was cancelled.
std::string SelectMassFile();
// Clears the data and loads the settings directory's indicator file name into it. Returns
// what stopped the loading, with its line ("Line 3: ..."), and the cleared data then
// stay; empty when the file loaded.
std::string LoadMassFile(const std::string &name);
