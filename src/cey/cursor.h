// The measuring cursor: its key loop, the movement keys, the readout and the half-maximum
// measurement.
#pragma once
#include "cey/curve_state.h"

// True when the operator asks to continue scanning ('c').
bool CursorLoop(CurveState &cs);
// Acts on the pending key in st.cc (an extended key's scan code is read here); true when
// the readout must be refreshed.
bool MoveCursor(CurveState &cs);
