/*
 * Defines the shared `st` and helpers that keep derived values within bounds.
 */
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

void MinZero() {
  st.MinZeroo = NoMinimum;
  // Without a column, or with an empty range, NoMinimum remains.
  if (!st.Ar) return;
  int first = std::max(st.beginplot, 1), last = std::min(st.endplot, n__);
  for (int k = first; k <= last; k++) st.MinZeroo = std::min(st.MinZeroo, (*st.Ar)[k]);
}
