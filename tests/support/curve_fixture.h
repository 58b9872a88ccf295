// A fixture for the curve view's keys: points 1..376 at (k - 1) * 0.004 V, all at y = 1, the
// data range 1..376.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "support/curve_view.h"
#include "support/support.h"

class CurveViewTest : public ::testing::Test {
protected:
  CurveState cs;

  void Start(const std::string &script) {
    StartWithPoints(script);
    cs = CurveState{};
    for (int k = 1; k <= n__; k++) st.c[k].y = 1;
  }
  void Draw() { DrawCurveView(cs); }
  bool Move() { return MoveFromCross(cs); }
  void TearDown() override { StopMachine(); }
};
