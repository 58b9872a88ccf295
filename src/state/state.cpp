#include "state/state.h"

ProgramState st;

std::string CutLine(std::string text) {
  if (text.size() > LineChars) text.resize(LineChars);
  return text;
}
