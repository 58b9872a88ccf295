// The calculator: its results, the keys that move them into a, b or m, the skipped
// divisions, the memory item, and the operand menu that opens it.
#include "cey/calculator.h"

#include <gtest/gtest.h>

#include "cey/plot_geometry.h"
#include "platform/graph/graph.h"
#include "platform/machine/runtime.h"
#include "state/defaults.h"
#include "state/state.h"
#include "support/checks.h"
#include "support/support.h"

namespace {

class CalculatorTest : public ::testing::Test {
protected:
  void TearDown() override { StopMachine(); }

  // A patterned screen in the plot viewport, a = 50, b = 20, m = 0; runs body on script and
  // expects it to return rather than wait for more keys.
  void Run(const std::string &script, const std::function<void()> &body = Calculator) {
    StartMachine(script);
    Umolchanie();
    SetFillStyle(XHatchFill, 9);
    Bar(0, 0, GetMaxX(), GetMaxY());
    SetPlotViewPort();
    st.ACalc = 50;
    st.BCalc = 20;
    st.CCalc = 0;
    before = Pixels();
    EXPECT_EQ(RunUntilHalt(body), -1) << script;
  }

  std::vector<uint8_t> before;
};

struct Operands {
  double a, b, m;
};

void ExpectOperands(const Operands &want, const std::string &what) {
  EXPECT_DOUBLE_EQ(st.ACalc, want.a) << what;
  EXPECT_DOUBLE_EQ(st.BCalc, want.b) << what;
  EXPECT_DOUBLE_EQ(st.CCalc, want.m) << what;
}

} // namespace

TEST_F(CalculatorTest, ResultsAndTheKeyAfterThem) {
  struct Case {
    int item;
    const char *key;
    const char *text;
    Operands after;
  } cases[] = {
      {4, R"("m")", "b*100/a=  40.000 %", {50, 20, 40}},
      {5, R"("b")", "a/b=   2.500", {50, 2.5, 0}},
      {6, R"("m")", "a*b=  1000.000", {50, 20, 1000}},
      {7, R"("a")", "a+b=   70.000", {70, 20, 0}},
      {8, R"("m")", "a-b =  30.000", {50, 20, 30}},
      {6, R"("x")", "a*b=  1000.000", {50, 20, 0}},
      {7, "Up", "a+b=   70.000", {50, 20, 0}},
  };
  for (const Case &c : cases) {
    std::string script = Downs(c.item - 1) + "Enter " + c.key + " Esc";
    Run(script);
    EXPECT_EQ(utf8(st.s[c.item]), c.text) << script;
    ExpectOperands(c.after, script);
    EXPECT_EQ(ToneLog(), std::vector<ToneEvent>{}) << script; // the whole key is taken
  }
}

TEST_F(CalculatorTest, ZeroDivisorKeepsThePreviousResult) {
  struct Case {
    std::string script;
    int item;
    const char *text;
  } cases[] = {
      // r = 2.5 from a/b, then a := 0 and b relative to a.
      {Downs(4) + R"(Enter "x" Up Up Up Enter "0" Enter Down Down Enter "x" Esc)", 4,
       "b*100/a=  2.500 %"},
      // a := 0 on the first use: the result text with r = 0, not the item's first text.
      {R"(Down Enter "0" Enter Down Down Enter "x" Esc)", 4, "b*100/a=  0.000 %"},
      // r = 1000 from a*b, then b := 0 and a/b.
      {Downs(5) + R"(Enter "x" Up Up Up Enter "0" Enter Down Down Enter "x" Esc)", 5,
       "a/b=  1000.000"},
  };
  for (const Case &c : cases) {
    Run(c.script);
    EXPECT_EQ(utf8(st.s[c.item]), c.text) << c.script;
  }
}

TEST_F(CalculatorTest, MemoryGoesIntoAAndShowsOnEverySecondChoice) {
  std::string product = Downs(5) + R"(Enter "m" Down Down Down Enter "a" )";
  Run(product + "Esc");
  EXPECT_DOUBLE_EQ(st.ACalc, 1000);
  EXPECT_EQ(utf8(st.s[9]), "Память m =1000.000");
  EXPECT_EQ(utf8(st.s[2]), "a=1000.000");

  Run(product + R"(Enter "b" Esc)");
  ExpectOperands({1000, 1000, 1000}, "item 9 twice");
  EXPECT_EQ(utf8(st.s[9]), R"(Выбор: "a","b" или "m")");
}

TEST_F(CalculatorTest, OperandEdits) {
  struct Case {
    std::string script;
    Operands after;
  } cases[] = {
      {R"(Down Enter "12.5" Enter Esc)", {12.5, 20, 0}},
      {"Down Enter Up Enter Esc", {51, 20, 0}},
      {"Down Down Enter PgDn Enter Esc", {50, 10, 0}},
      {R"(Down Down Enter "-3" Enter Esc)", {50, -3, 0}},
  };
  for (const Case &c : cases) {
    Run(c.script);
    ExpectOperands(c.after, c.script);
  }
}

TEST_F(CalculatorTest, LeavingPutsThePictureBack) {
  struct Case {
    std::string script;
    const char *item4;
  } cases[] = {
      {R"(Down Down Down Enter "x" Esc)", "b*100/a=  40.000 %"},
      {Downs(9) + "Enter", "b относительно a, %"},
      {R"(Down Down Down Enter "x" Up Up Up Enter Esc)", "b относительно a, %"}, // a fresh run
  };
  for (const Case &c : cases) {
    Run(c.script);
    EXPECT_TRUE(Pixels() == before) << c.script;
    EXPECT_EQ(utf8(st.s[4]), c.item4) << c.script;
  }
}

TEST_F(CalculatorTest, OperandMenu) {
  struct Case {
    double a, b;
    std::string script;
    Operands after;
    const char *shownA, *shownB;
  } cases[] = {
      {3, 4, "Esc", {50, 20, 0}, "a= 3.000", "b= 4.000"},
      {50, 20, "Down Enter Up Enter Esc", {50.2, 20, 0}, "a=50.200", "b=20.000"},
      {50, 20, R"(Down Down Enter "-3" Enter Esc)", {50, -3, 0}, "a=50.000", "b=-3.000"},
      {50, 20, R"(Enter Down Down Down Enter "m" Esc)", {50, 20, 40}, "a=50.000", "b=20.000"},
  };
  for (const Case &c : cases) {
    Run(c.script, [&] { Relative(c.a, c.b); });
    ExpectOperands(c.after, c.script);
    EXPECT_EQ(utf8(st.s[2]), c.shownA) << c.script;
    EXPECT_EQ(utf8(st.s[3]), c.shownB) << c.script;
  }
}
