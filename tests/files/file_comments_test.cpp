// The comment editor: switches and free texts of the header lines, and the marks it leaves
// behind (none).
#include "files/file_comments.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "files/dat_file.h"
#include "grafik/field_labels.h"
#include "platform/machine/runtime.h"
#include "state/state.h"
#include "support/checks.h"
#include "support/support.h"

namespace {

class FileComments : public ::testing::Test {
protected:
  void TearDown() override { StopMachine(); }

  // The defaults and the points, the values of lines 4 to 6, then what the case needs.
  void Start(const std::string &script, const std::function<void()> &prepare) {
    StartWithPoints(script);
    st.Scale = 5;
    st.ScanNumber = 12;
    st.TimePerScan = "1min 5sec";
    prepare();
  }
  // The editor on script.
  int Run(
      const std::string &script, const std::function<void()> &prepare = [] {}) {
    Start(script, prepare);
    return RunUntilHalt([] { Commentary(st.Scale, st.ScanNumber); });
  }
  WorkingDir work_{"work"};
};

bool EndsWithMark(const std::string &line) {
  return line.ends_with(OnMarker) || line.ends_with(OffMarker);
}

std::string Repeat(const std::string &key, int n) {
  std::string keys;
  for (int i = 0; i < n; i++) keys += key + " ";
  return keys;
}

} // namespace

TEST_F(FileComments, EscapeFirstOnlyRebuildsTheValueLines) {
  auto prepare = [] {
    st.bool_[1] = st.bool_[7] = true;
    st.s_[7] = "note";
  };
  Start("", prepare);
  struka before = st.s_;
  std::array<bool, 14> switches = st.bool_;
  EXPECT_EQ(Run("Esc", prepare), -1);
  EXPECT_EQ(st.bool_, switches);
  for (int k : {0, 1, 2, 3, 7, 8, 9, 10, 11, 12, 13, 14, 15})
    EXPECT_EQ(st.s_[k], before[k]) << "line " << k;
  EXPECT_EQ(utf8(st.s_[4]), "Шкала   5  В");
  EXPECT_EQ(utf8(st.s_[5]), "Число сканов  12 ");
  EXPECT_EQ(utf8(st.s_[6]), "Время сканирования1min 5sec");
}

TEST_F(FileComments, NoLineEndsWithAMark) {
  const char *scripts[] = {
      "Esc",
      "Enter Enter Enter Esc",               // line 2 on
      R"(Down Enter Space "abc" Enter Esc)", // line 3 edited
      "Up Enter Space Esc",                  // line 1 on
      "Down Down Enter Enter Esc",           // line 4 on
      "Up Up Enter",                         // the way out
  };
  for (const char *script : scripts) {
    EXPECT_EQ(Run(script, [] { st.bool_[9] = true; }), -1) << script;
    for (int k = 0; k < 16; k++) EXPECT_FALSE(EndsWithMark(st.s_[k])) << script << " line " << k;
  }
}

TEST_F(FileComments, TextWithTheLettersOfAMarkKeepsThem) {
  Run(Downs(5) + R"(Enter Enter "pump on? ok" Enter Esc)");
  EXPECT_EQ(st.s_[7], "pump on? ok");
  EXPECT_TRUE(st.bool_[7]);
}

TEST_F(FileComments, FreeLineEnterSwitchesOtherKeysOnlyEdit) {
  struct Case {
    std::string script;
    bool on;
    std::string text;
  } cases[] = {
      {"Down Enter Enter Enter Esc", true, cp866("Ион")},
      {R"(Down Enter Space "x" Enter Esc)", false, cp866("Ион") + "x"},
      {R"(Down Enter Up Del "Ar+" Enter Esc)", false, "Ar+"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Run(c.script), -1) << c.script;
    EXPECT_EQ(st.bool_[3], c.on) << c.script;
    EXPECT_EQ(st.s_[3], c.text) << c.script;
    EXPECT_EQ(Tones(), std::vector<std::string>{}) << c.script;
  }
}

TEST_F(FileComments, SwitchOnlyLines) {
  struct Case {
    std::string script;
    int line;
    bool on;
  } cases[] = {
      {"Up Enter Space Esc", 1, true},         {"Up Enter Enter Esc", 1, true},
      {R"(Up Enter "x" Esc)", 1, false},       {"Down Down Enter Enter Esc", 4, true},
      {Downs(3) + "Enter Space Esc", 5, true}, {Downs(4) + "Enter Up Esc", 6, false},
  };
  for (const Case &c : cases) {
    Run(c.script);
    for (int k = 0; k < 14; k++)
      EXPECT_EQ(st.bool_[k], k == c.line && c.on) << c.script << " " << k;
  }
}

TEST_F(FileComments, HighlightMovesToTheNextLine) {
  // Line 2 switched on and its edit ended, then the same keys act on line 3.
  Run("Enter Enter Enter Enter Enter Enter Esc");
  EXPECT_TRUE(st.bool_[2]);
  EXPECT_TRUE(st.bool_[3]);
  EXPECT_FALSE(st.bool_[4]);
}

TEST_F(FileComments, FreeLineHoldsThirtyTwoCharacters) {
  Run(Downs(5) + "Enter Space " + Repeat(R"("x")", 33) + "Enter Esc");
  EXPECT_EQ(st.s_[7], std::string(32, 'x'));
  EXPECT_EQ(Tones(), std::vector<std::string>{"tone 500"});
}

namespace {
// The data saved with the header on, as SAMPLE.DAT; its lines.
std::vector<std::string> SavedWithHeader() {
  st.Comments = true;
  st.filename__ = "SAMPLE.DAT";
  SaveData();
  return CrLfLines(ReadFileText("SAMPLE.DAT"));
}
} // namespace

TEST_F(FileComments, SwitchedOnLineIsWrittenAsAHeaderLine) {
  Run(R"(Enter Enter Del "CO2" Enter Esc)");
  std::vector<std::string> lines = SavedWithHeader();
  ASSERT_EQ(lines.size(), 377u);
  EXPECT_EQ(lines[0], "< CO2");
  EXPECT_EQ(lines[1].find('<'), std::string::npos);
}

// A line feed typed into a comment line would start a line of its own in the file, which
// the loader would take for a point; the editor refuses it with its beep.
TEST_F(FileComments, ControlCharactersNeverReachTheFile) {
  Run(Downs(5) + "Enter Enter Del \"x\n5 5\" Tab Esc Enter Esc Right Enter");
  EXPECT_EQ(st.s_[7], "x5 5");
  EXPECT_EQ(Tones(), std::vector<std::string>(3, "tone 500"));
  std::vector<std::string> lines = SavedWithHeader();
  ASSERT_EQ(lines.size(), 377u);
  EXPECT_EQ(lines[0], "< x5 5");
  Assign(st.f, "SAMPLE.DAT");
  ASSERT_EQ(RunUntilHalt([] { EXPECT_TRUE(LoadSpectrum()); }), -1);
  EXPECT_EQ(st.endplot - st.beginplot + 1, 376) << "no point made of the comment";
}

TEST_F(FileComments, LeavesTheScreenAsItWas) {
  auto pattern = [](int x, int y) { return (x / 5 + 3 * y) % 16; };
  Run(R"(Down Enter Space "y" Enter Esc)", [&] {
    for (int y = 140; y < 340; y++)
      for (int x = 40; x < 410; x++) PutPixel(x, y, pattern(x, y));
  });
  std::vector<uint8_t> want;
  for (int y = 150; y <= 331; y++)
    for (int x = 50; x <= 400; x++) want.push_back(static_cast<uint8_t>(pattern(x, y)));
  EXPECT_EQ(Region(50, 150, 400, 331), want);
}
