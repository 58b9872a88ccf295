// Reference points on an indicator scale: their dialog, and the conversion to masses or to a
// new indicator scale.
#include "mass/mass_conversion.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/machine/keyboard.h"
#include "platform/machine/runtime.h"
#include "state/state.h"
#include "support/checks.h"
#include "support/support.h"

namespace {

using Refs = std::map<int, double>;

// The red window's five rising tones, then the refusal's own beep.
const std::vector<std::string> RefusalTones = {"tone 200", "tone 400",  "tone 600",
                                               "tone 800", "tone 1000", "tone 500"};

class MassConversion : public ::testing::Test {
protected:
  void TearDown() override { StopMachine(); }

  // Points 1..last at x = k with ordinates 100 + k form the data range; refs hold the
  // reference values; the reference-point mode is on.
  void Start(const std::string &script, const Refs &refs, int last = 40) {
    StartWithPoints(script);
    st.i_ = st.beginplot = 1;
    st.i__ = st.endplot = last;
    for (int k = 1; k <= n__; k++) {
      st.c[k].x = static_cast<float>(k);
      st.c[k].y = 100.0 + k;
      (*st.Ar)[k] = 0;
    }
    for (auto [k, v] : refs) (*st.Ar)[k] = v;
    st.intomass = true;
    old = st.c;
    oldAr = *st.Ar;
  }

  bool Unchanged() const {
    for (int k = 1; k <= n__; k++)
      if (st.c[k].x != old[k].x || st.c[k].y != old[k].y || (*st.Ar)[k] != oldAr[k]) return false;
    return true;
  }

  // The accumulator holds the ordinates of the range again, and the mode is over.
  void ExpectConsumed(const std::string &what) const {
    int wrong = 0;
    for (int k = st.i_; k <= st.i__; k++) wrong += (*st.Ar)[k] != st.c[k].y;
    EXPECT_EQ(wrong, 0) << what;
    EXPECT_FALSE(st.intomass) << what;
  }

  decltype(ProgramState::c) old;
  Arr oldAr{};
};

TEST_F(MassConversion, MassesFollowTheSquareLawsOfTheReferences) {
  struct Case {
    const char *what;
    Refs refs;
    std::function<double(double)> mass; // what point x must become
    int beeps;
  } cases[] = {
      {"one reference", {{10, 25}}, [](double x) { return x * x / 4; }, 0},
      {"two on one law", {{10, 25}, {20, 100}}, [](double x) { return x * x / 4; }, 0},
      {"the last on the range's end", {{10, 25}, {40, 400}}, [](double x) { return x * x / 4; }, 0},
      // Between them the mean of 0.25 x^2 and 0.275 x^2, which differ by more than 0.5
      // from x = 5 on: every one of the nine points between beeps.
      {"disagreeing",
       {{10, 25}, {20, 110}},
       [](double x) { return x <= 10  ? 0.25 * x * x
                             : x < 20 ? 0.2625 * x * x
                                      : 0.275 * x * x; },
       9},
  };
  for (const Case &c : cases) {
    Start("", c.refs);
    ConvertInToMass(4);
    int wrong = 0;
    for (int k = 1; k <= 40; k++) {
      const double want = c.refs.count(k) ? c.refs.at(k) : c.mass(k);
      if (std::fabs(st.c[k].x - want) > 1e-4 * want) {
        wrong++;
        ADD_FAILURE() << c.what << ": point " << k << " is " << st.c[k].x << ", not " << want;
      }
    }
    EXPECT_EQ(wrong, 0) << c.what;
    EXPECT_EQ(Tones(), std::vector<std::string>(c.beeps, "tone 750")) << c.what;
    ExpectConsumed(c.what);
  }
}

TEST_F(MassConversion, MidpointsOfTwoReferencesAndBeyond) {
  Start("", {{10, 25}, {20, 100}});
  ConvertInToMass(4);
  EXPECT_FLOAT_EQ(st.c[15].x, 56.25f);
  EXPECT_FLOAT_EQ(st.c[30].x, 225.0f);
  EXPECT_TRUE(Tones().empty());
}

// A line through the first two references: every index adds (200 - 100) / 10.
TEST_F(MassConversion, NewIndicatorScaleIsTheLineThroughTheFirstTwoReferences) {
  for (const Refs &refs : {Refs{{11, 100}, {21, 200}}, Refs{{11, 100}, {21, 200}, {25, 999}}}) {
    Start("", refs, 31);
    ConvertInToMass(2);
    EXPECT_NEAR(st.c[1].x, 0, 1e-3);
    EXPECT_NEAR(st.c[31].x, 300, 1e-3);
    int wrong = 0;
    for (int k = 1; k <= 31; k++) wrong += std::fabs(st.c[k].x - 10.0 * (k - 1)) > 1e-3;
    EXPECT_EQ(wrong, 0) << refs.size() << " references";
    EXPECT_TRUE(Tones().empty());
    ExpectConsumed(std::to_string(refs.size()) + " references");
  }
}

// Over thousands of points the line still passes through both references exactly as typed,
// and every abscissa lies on it within what a single holds.
TEST_F(MassConversion, NewIndicatorScaleStaysOnTheLineOverTheWholeData) {
  struct Case {
    int last, p1;
    double va;
    int p2;
    double vb;
  } cases[] = {{4096, 100, 1000, 3997, 4000}, {4000, 1, 10000.3, 4000, 10001.7}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.va) + " at " + std::to_string(c.p1) + ", " +
                 std::to_string(c.vb) + " at " + std::to_string(c.p2));
    Start("", {{c.p1, c.va}, {c.p2, c.vb}}, c.last);
    ConvertInToMass(2);
    EXPECT_EQ(st.c[c.p1].x, static_cast<float>(c.va));
    EXPECT_EQ(st.c[c.p2].x, static_cast<float>(c.vb));
    int wrong = 0;
    for (int k = 1; k <= c.last; k++) {
      long double exact = c.va + (k - c.p1) * ((long double)c.vb - c.va) / (c.p2 - c.p1);
      float single = static_cast<float>(exact);
      double halfUlp = std::ldexp(1.0, std::ilogb(single) - 24);
      if (std::fabs(st.c[k].x - exact) > halfUlp * (1 + 1e-9) && wrong++ < 3)
        ADD_FAILURE() << "point " << k << " is " << st.c[k].x << ", the line " << double(exact);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(Tones().empty());
    ExpectConsumed("the line");
  }
}

TEST_F(MassConversion, RefusedConversionsChangeNothing) {
  struct Case {
    const char *what;
    Refs refs;
    int mode;
  } cases[] = {
      {"no reference, masses", {}, 4},
      {"no reference, indicator", {}, 2},
      {"one reference, indicator", {{11, 100}}, 2},
      {"reference outside the data", {{41, 100}, {50, 200}}, 2},
      {"reference at x = 0", {{5, 10}, {20, 100}}, 4},
  };
  for (const Case &c : cases) {
    Start("Enter", c.refs);
    if (c.refs.count(5)) old[5].x = st.c[5].x = 0;
    EXPECT_EQ(RunUntilHalt([&] { ConvertInToMass(c.mode); }), -1) << c.what;
    EXPECT_TRUE(Unchanged()) << c.what;
    EXPECT_TRUE(st.intomass) << c.what;
    EXPECT_EQ(Tones(), RefusalTones) << c.what;
  }
}

TEST_F(MassConversion, DialogEditsTheReferenceOfTheCursorPoint) {
  struct Case {
    const char *script;
    Refs before, after;
  } cases[] = {
      {R"(Enter "25" Enter)", {}, {{12, 25}}},
      {R"(Down Down Enter "7.5" Enter)", {{12, 3}}, {{12, 7.5}}},
      {"Enter Up Up Enter", {{12, 3}}, {{12, 5}}},
      {"Enter Enter", {{12, 3}}, {{12, 3}}},
      {"Esc", {{12, 3}}, {{12, 3}}},
      {"Left", {{12, 3}}, {{12, 3}}},
      {"Right", {{12, 3}}, {{12, 3}}},
      {"Down Down Down Down Enter", {{12, 3}, {30, 9}, {4000, 1}}, {}},
  };
  for (const Case &c : cases) {
    Start(c.script, c.before);
    st.q = 12;
    const std::vector<uint8_t> screen = Pixels();
    EXPECT_EQ(RunUntilHalt(ReferencePoints), -1) << c.script;
    Arr want{};
    for (auto [k, v] : c.after) want[k] = v;
    EXPECT_TRUE(*st.Ar == want) << c.script;
    EXPECT_TRUE(st.intomass) << c.script;
    EXPECT_TRUE(Pixels() == screen) << c.script;
    EXPECT_TRUE(KeyBufferEmpty()) << c.script;
    EXPECT_TRUE(Tones().empty()) << c.script;
  }
}

// The value field: three decimals in six characters, held in seven.
TEST_F(MassConversion, DialogShowsTheReferenceValue) {
  struct Case {
    double value;
    std::string shown;
  } cases[] = {{0, " 0.000"}, {3, " 3.000"}, {-2.5, "-2.500"}, {12345.678, "12345.6"}};
  for (const Case &c : cases) {
    Start("Esc", {{12, c.value}});
    st.q = 12;
    RunUntilHalt(ReferencePoints);
    std::string padded = c.shown;
    padded.resize(7, ' ');
    EXPECT_EQ(st.s[2], cp866("введите индикатор:       ") + padded) << c.value;
    EXPECT_EQ(st.s[4], cp866("введите массу:      ") + c.shown) << c.value;
  }
}

TEST_F(MassConversion, DialogConvertsOrSaysThereAreNoReferences) {
  // Item 4 converts to masses and ends the mode.
  Start("Down Down Down Enter", {{10, 25}, {20, 100}});
  st.q = 12;
  const std::vector<uint8_t> screen = Pixels();
  EXPECT_EQ(RunUntilHalt(ReferencePoints), -1);
  EXPECT_FLOAT_EQ(st.c[15].x, 56.25f);
  ExpectConsumed("item 4");
  EXPECT_TRUE(Pixels() == screen);
  StopMachine();

  // Item 5, then item 4: nothing is left to convert.
  Start("Down Down Down Down Enter Down Down Down Enter Enter", {{10, 25}, {20, 100}});
  st.q = 12;
  EXPECT_EQ(RunUntilHalt([] {
              ReferencePoints();
              ReferencePoints();
            }),
            -1);
  oldAr.fill(0); // item 5 erased the references
  EXPECT_TRUE(Unchanged());
  EXPECT_TRUE(st.intomass);
  EXPECT_EQ(Tones(), RefusalTones);
}

} // namespace
