// The curve view as the cursor loop finds it, shared by the cursor and navigation suites and
// the benchmarks.
#pragma once
#include "cey/cursor.h"
#include "cey/curve_plot.h"
#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "state/state.h"

// The Y range of the data, the plot drawn, and the cursor's XOR mode.
inline void DrawCurveView(CurveState &cs) {
  FindExtremes(false);
  SetPlotSize(cs);
  DrawCurve(cs);
  SetWriteMode(XORPut);
}

// The cross where the cursor loop puts it at point q, then the next key for MoveCursor.
inline bool MoveFromCross(CurveState &cs) {
  st.PicCoord = {PlotColumn(cs, st.q), PlotRow(cs, st.c[st.q].y)};
  SetColor(15);
  Line(st.PicCoord.x - 3, st.PicCoord.y - 3, st.PicCoord.x + 3, st.PicCoord.y + 3);
  Line(st.PicCoord.x - 3, st.PicCoord.y + 3, st.PicCoord.x + 3, st.PicCoord.y - 3);
  st.cc = ReadKey();
  return MoveCursor(cs);
}
