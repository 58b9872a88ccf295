// The texts of the file status boxes: a file's name, size and date stamp, and the scale.
#include "files/file_status.h"

#include <cstdint>

#include "platform/files/files.h"
#include "platform/machine/runtime.h"

FileStatusText FileStatusOf(const std::string &name) {
  FileStatusText text;
  BinFile file;
  Assign(file, name);
  Reset(file);
  if (IOResult() != 0) {
    text.nameLine = name + ":0k";
    text.dateLine = cp866("Текущая дата") + " ";
    return text;
  }
  long size = FileSize(file);
  int32_t stamp = 0;
  GetFTime(file, stamp);
  Close(file);
  IOResult(); // a file opened only to be looked at loses nothing when closed
  DateTime dt{};
  UnpackTime(stamp, dt);
  text.found = true;
  text.nameLine = name + ":" + FormatFixed(size / 1024.0, 3, 1) + "k";
  text.dateLine = LeadingZero(dt.Day) + "." + LeadingZero(dt.Month) + "." +
                  std::to_string(dt.Year) + " " + LeadingZero(dt.Hour) + ":" + LeadingZero(dt.Min);
  return text;
}

std::string ScaleText(double scale) {
  return FormatFixed(scale, 3, scale > 1.5 ? 0 : 1);
}
