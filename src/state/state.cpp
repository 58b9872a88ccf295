#include "state/state.h"

#include <algorithm>

ProgramState st;

std::string CutLine(std::string text) {
  if (text.size() > LineChars) text.resize(LineChars);
  return text;
}

int ScansCounted() {
  return std::max(st.ScanNumber, 1);
}
