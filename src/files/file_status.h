// The texts of the file status boxes: a file's name, size and date stamp, and the scale.
#pragma once
#include <string>

struct FileStatusText {
  bool found = false;   // the file could be opened
  std::string nameLine; // name, ":", size in kilobytes, "k"
  std::string dateLine; // DD.MM.YYYY HH:MM, or the note that the current date will do
};

// Opens the named file as an untyped file to read its size and date stamp.
FileStatusText FileStatusOf(const std::string &name);
// The scale as its box shows it: one decimal up to 1.5, none above.
std::string ScaleText(double scale);
