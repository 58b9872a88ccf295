// The screen's hard copy: the byte stream read back as commands and dots, the keys that stop
// it and a printer channel that fails.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "platform/graph/graph.h"
#include "print/screen_copy.h"
#include "state/state.h"
#include "support/support.h"

namespace {

// No settings file: No to the board question, the notice; then File, "Print...".
const std::string kPrint = "Right Enter Enter Enter Up Up Enter ";

// One command of the stream and where it starts.
struct Command {
  enum Kind { Image, Spacing, LineFeed, Final } kind;
  size_t at;
  int n = 0;                  // columns of an image, n/216 inch of a spacing
  std::vector<uint8_t> bytes; // an image's columns
};

struct Printed {
  std::vector<Command> commands;
  std::set<std::pair<int, int>> dots; // (dot row, column) on paper
  bool complete = true;               // false when bytes are left that make no command
};

// Reads the stream as the printer would: bit images, line spacings, line feeds, the final
// ESC 2; the paper moves by the current spacing at each line feed.
Printed Read(const std::string &stream) {
  Printed out;
  int spacing = 0, paper = 0;
  size_t i = 0;
  auto byte = [&](size_t k) { return static_cast<uint8_t>(stream[k]); };
  while (i < stream.size()) {
    size_t left = stream.size() - i;
    if (byte(i) == 10) {
      out.commands.push_back({Command::LineFeed, i, 0, {}});
      paper += spacing;
      i += 1;
    } else if (left >= 2 && byte(i) == 27 && byte(i + 1) == 2) {
      out.commands.push_back({Command::Final, i, 0, {}});
      i += 2;
    } else if (left >= 3 && byte(i) == 27 && byte(i + 1) == '3') {
      spacing = byte(i + 2);
      out.commands.push_back({Command::Spacing, i, spacing, {}});
      i += 3;
    } else if (left >= 4 && byte(i) == 27 && byte(i + 1) == 'L' &&
               left >= 4u + byte(i + 2) + 256u * byte(i + 3)) {
      int n = byte(i + 2) + 256 * byte(i + 3);
      Command c{Command::Image, i, n, {stream.begin() + i + 4, stream.begin() + i + 4 + n}};
      for (int col = 0; col < n; col++)
        for (int b = 0; b < 8; b++)
          if (c.bytes[col] & (0x80 >> b)) out.dots.insert({paper + 3 * b, col});
      out.commands.push_back(std::move(c));
      i += 4 + n;
    } else {
      out.complete = false;
      return out;
    }
  }
  return out;
}

// The commands of a whole printout of the given bands and columns, in order.
void ExpectLayout(const Printed &p, int bands, int columns) {
  ASSERT_TRUE(p.complete);
  ASSERT_EQ(p.commands.size(), 9u * bands + 1);
  for (int band = 0; band < bands; band++) {
    for (int pass = 0; pass < 3; pass++) {
      size_t k = 9 * band + 3 * pass;
      const Command &image = p.commands[k];
      EXPECT_EQ(image.kind, Command::Image) << "band " << band << " pass " << pass;
      EXPECT_EQ(image.n, columns) << "band " << band << " pass " << pass;
      EXPECT_EQ(p.commands[k + 1].kind, Command::Spacing) << "band " << band;
      EXPECT_EQ(p.commands[k + 1].n, pass < 2 ? 1 : 22) << "band " << band << " pass " << pass;
      EXPECT_EQ(p.commands[k + 2].kind, Command::LineFeed) << "band " << band;
    }
  }
  EXPECT_EQ(p.commands.back().kind, Command::Final);
}

std::string Capture() {
  return ReadFileText(Started().printer);
}

// The sizes of the writes handed to the printer, from the log.
std::vector<size_t> Writes() {
  std::vector<size_t> sizes;
  for (const LogLine &l : LogSince(0))
    if (l.event.rfind("lpt ", 0) == 0) sizes.push_back(std::stoul(l.event.substr(4)));
  return sizes;
}

// Red windows: each sounds 200 Hz first.
int RedWindows() {
  int n = 0;
  for (const LogLine &l : LogSince(0)) n += l.event == "tone 200";
  return n;
}

// The questions of a printout from the File menu: the red windows after the board question
// and the printout's notice.
int QuestionsAsked() {
  return RedWindows() - 2;
}

// Prints (100, 100)-(103, 103) so that each pixel becomes 16 x 16 dots: 64 columns and 64
// dot rows (three bands).
void PrintSmallArea() {
  PrintImage(100, 100, 103, 103, 63 / 48.0, 63 / 85.0);
}

// The small printout of a cleared screen that draw may paint.
Printed PrintSmall(const std::function<void()> &draw) {
  StartWithPoints("");
  ClearDevice();
  draw();
  PrintSmallArea();
  return Read(Capture());
}

// A machine whose nth printer write fails, the writes before and after it going out; none
// for 0.
MachineOptions FailingWrite(long nth) {
  MachineOptions opt;
  if (nth > 0) {
    opt.fileFaultOp = "write";
    opt.fileFaultNth = nth;
    opt.fileFaultErrno = EIO;
  }
  return opt;
}

// Every pixel of the screen, row by row.
std::vector<int> Screen() {
  std::vector<int> pixels;
  for (int y = 0; y <= GetMaxY(); y++)
    for (int x = 0; x <= GetMaxX(); x++) pixels.push_back(GetPixel(x, y));
  return pixels;
}

int DotsInTile(const Printed &p, int row0, int col0) {
  int n = 0;
  for (int r = row0; r < row0 + 8; r++)
    for (int c = col0; c < col0 + 8; c++) n += static_cast<int>(p.dots.count({r, c}));
  return n;
}

TEST(ScreenCopy, DefaultSizeFromTheFileMenu) {
  EXPECT_EQ(RunProgram(kPrint), 3);
  std::string stream = Capture();
  Printed p = Read(stream);
  ExpectLayout(p, 50, 817);
  for (const Command &c : p.commands) {
    if (c.kind == Command::Image) {
      EXPECT_EQ(stream.substr(c.at, 4), std::string("\x1b\x4c\x31\x03", 4)) << c.at;
    }
  }
  EXPECT_FALSE(p.dots.empty()); // the menu bar and the frame are on the screen
  EXPECT_EQ(QuestionsAsked(), 0);
}

TEST(ScreenCopy, BackgroundOnlyPrintsNoDotsButFeedsThePaper) {
  StartWithPoints("");
  ClearDevice();
  // Below the notice's shadow, which reaches row 17.
  PrintImage(50, 18, GetMaxX() - 20, GetMaxY() - 25, st.PrintWidth, st.PrintHeight);
  Printed p = Read(Capture());
  ExpectLayout(p, 50, 817);
  EXPECT_TRUE(p.dots.empty());
  EXPECT_EQ(GetPixel(6, 5), 4); // the notice stays
}

TEST(ScreenCopy, ColourDensityInItsTile) {
  struct Case {
    int colour, dots;
  } cases[] = {{15, 64}, {1, 6}};
  for (const Case &c : cases) {
    Printed p = PrintSmall([&] { PutPixel(101, 101, c.colour); });
    ExpectLayout(p, 3, 64);
    // Pixel (1, 1) of the rectangle covers dot rows and columns 8..24; the tile 16..23 is
    // all its own.
    EXPECT_EQ(DotsInTile(p, 16, 16), c.dots) << "colour " << c.colour;
    for (const auto &[row, col] : p.dots) {
      EXPECT_TRUE(row >= 8 && row <= 24 && col >= 8 && col <= 24)
          << "colour " << c.colour << " dot at " << row << "," << col;
    }
  }
}

TEST(ScreenCopy, RowsBelowTheRectangleNeverPrint) {
  // The last band reaches dot row 71, which samples screen row 104.
  Printed p = PrintSmall([] {
    SetFillStyle(1, 15);
    Bar(0, 104, GetMaxX(), GetMaxY());
  });
  ExpectLayout(p, 3, 64);
  EXPECT_TRUE(p.dots.empty());
}

// A key typed while the printout runs is seen before its first pass: the notice's beeps let
// it come.
TEST(ScreenCopy, EscapeAsksAndYesEndsTheBand) {
  EXPECT_EQ(RunProgram(kPrint), 3);
  std::string whole = Capture();
  const std::string final("\x1b\x02", 2);
  struct Case {
    std::string keys;
    int questions;
    bool ended; // before the first pass header, with the final bytes
  } cases[] = {
      {"Esc Right Enter", 1, false}, // No: not a column lost
      {"Esc Right Right Enter", 1, false},
      {"Esc Enter", 1, true},
      {"\"a\"", 0, false},
      {"F1", 0, false}, // read whole: its second code is no Escape
  };
  for (const Case &c : cases) {
    EXPECT_EQ(RunProgram(kPrint + c.keys), 3) << c.keys;
    std::string got = Capture();
    if (c.ended) {
      EXPECT_TRUE(got == final) << c.keys << ": " << got.size();
    } else {
      // Nothing of the question is left for the later bands to print.
      ExpectLayout(Read(got), 50, 817);
      EXPECT_TRUE(got == whole) << c.keys;
    }
    EXPECT_EQ(QuestionsAsked(), c.questions) << c.keys;
  }
}

// A printout that stops leaves the printer reading the next one as it was sent: the capture
// of a stopped printout and a whole one reads as the part sent before the stop, then the whole
// printout, command for command.
TEST(ScreenCopy, AStoppedPrintoutLeavesTheNextOneWhole) {
  const auto draw = [] {
    for (int c = 0; c < 4; c++) PutPixel(100 + c, 100 + c, 15 - c);
  };
  const Printed whole = PrintSmall(draw);
  const std::string wholeStream = Capture();
  ExpectLayout(whole, 3, 64);
  const std::string header = wholeStream.substr(0, 4);
  struct Case {
    const char *what;
    std::string keys;
    long failingWrite; // 0: none
    int questions;
    // The stopped printout: the whole one's bytes up to its command `upTo`, then `rest`.
    size_t upTo;
    std::string rest;
  } cases[] = {
      // Escape and Yes at the first pass: only the final bytes.
      {"cancelled", "Esc Enter", 0, 1, 0, std::string("\x1b\x02", 2)},
      // The first band's feed is lost; the second band's header goes out before the error is
      // noticed, and Yes stops: its announced columns come, blank.
      {"failed", "wait 1 Enter", 9, 1, 7, header + std::string(64, '\0')},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    StartWithPoints(c.keys, FailingWrite(c.failingWrite));
    ClearDevice();
    draw();
    EXPECT_EQ(RunUntilHalt([] {
                PrintSmallArea();
                PrintSmallArea();
              }),
              -1);
    EXPECT_EQ(RedWindows(), 2 + c.questions); // and the two notices
    const std::string stopped = wholeStream.substr(0, whole.commands[c.upTo].at) + c.rest;
    const std::string got = Capture();
    EXPECT_TRUE(got == stopped + wholeStream) << got.size() << " bytes";
    const Printed p = Read(got);
    const size_t first = Read(stopped).commands.size();
    EXPECT_TRUE(p.complete);
    EXPECT_EQ(p.commands.size(), first + whole.commands.size());
    if (!p.complete || p.commands.size() != first + whole.commands.size()) continue;
    for (size_t k = 0; k < whole.commands.size(); k++) {
      EXPECT_EQ(p.commands[first + k].kind, whole.commands[k].kind) << k;
      EXPECT_EQ(p.commands[first + k].n, whole.commands[k].n) << k;
      EXPECT_EQ(p.commands[first + k].bytes, whole.commands[k].bytes) << k;
    }
  }
}

// A question answered No takes all it drew off the screen, its buttons too, before the band
// samples the screen: the screen and the printout are those of a printout without it.
TEST(ScreenCopy, AQuestionAnsweredNoLeavesNothingBehind) {
  // One band of 300 columns, a dot per pixel, through the question's window and its buttons,
  // on a screen with something under both.
  const auto print = [] {
    ClearDevice();
    SetFillStyle(SolidFill, 2);
    Bar(100, 100, 400, 200);
    SetFillStyle(SolidFill, 14);
    Bar(280, 150, 330, 185);
    PrintImage(100, 170, 399, 193, 299 / 48.0, 23 / 85.0);
  };
  StartWithPoints("");
  print();
  const std::vector<int> screen = Screen();
  const std::string whole = Capture();
  ExpectLayout(Read(whole), 1, 300);
  struct Case {
    const char *what;
    std::string keys;
    long failingWrite; // 0: none
    std::string printed;
  } cases[] = {
      {"Escape", "Esc Right Enter", 0, whole},
      // The first header is lost; the band goes on and the printout ends after it.
      {"error", "wait 1 Right Enter", 1, whole.substr(4, whole.size() - 4 - 4 - 2)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    StartWithPoints(c.keys, FailingWrite(c.failingWrite));
    EXPECT_EQ(RunUntilHalt(print), -1);
    EXPECT_EQ(RedWindows(), 2);
    const std::vector<int> after = Screen();
    int differing = 0;
    for (size_t k = 0; k < after.size(); k++) differing += after[k] != screen[k];
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(Capture() == c.printed) << Capture().size() << " bytes";
  }
}

// The capture file full after the first writes of a printout: the write after them fails.
TEST(ScreenCopy, FailingChannelAsksAndEndsAfterTheBand) {
  EXPECT_EQ(RunProgram(kPrint), 3);
  std::string whole = Capture();
  std::vector<size_t> sizes = Writes();
  ASSERT_EQ(sizes.size(), 9u * 50 + 1);

  // Writes of a band: header, columns, spacing, three times; the last spacing is the band's
  // feed. A band far enough in that the log stays below the limit.
  const size_t band = 9 * 30;
  struct Case {
    size_t failing; // the first write that fails, from the band's first
    std::string answers;
    size_t writes; // handed to the printer from the band's first
    int questions;
  } cases[] = {
      {0, "Enter", 1, 1},                               // a header: Yes at once
      {0, "Right Enter Right Enter Right Enter", 8, 3}, // No: every header asks again
      {4, "Enter", 7, 1},                               // columns: noticed at the next header
      {4, "Right Enter", 8, 1},
      {8, "Enter", 10, 1}, // the band's feed: the next band's first header asks
  };
  for (const Case &c : cases) {
    size_t limit = 0;
    for (size_t k = 0; k < band + c.failing; k++) limit += sizes[k];
    std::string keys = kPrint + "wait 1 " + c.answers; // no poll takes the answers
    int halt;
    {
      FileSizeLimit full(limit);
      halt = RunProgram(keys);
    }
    EXPECT_EQ(halt, 3) << keys;
    EXPECT_TRUE(Capture() == whole.substr(0, limit)) << c.failing << " " << keys;
    EXPECT_EQ(Writes().size(), band + c.writes) << c.failing << " " << keys;
    EXPECT_EQ(QuestionsAsked(), c.questions) << c.failing << " " << keys;
  }
}

// Sizes beyond what a bit image can hold, or below nothing (a damaged settings file), still
// print a stream the printer reads as the same commands.
TEST(ScreenCopy, SizesBeyondABitImageAreHeldToIt) {
  struct Case {
    double width;
    int columns;
  } cases[] = {{2000, 65535}, {-3, 1}};
  for (const Case &c : cases) {
    StartWithPoints("");
    ClearDevice();
    PrintImage(100, 100, 103, 103, c.width, 10 / 85.0);
    Printed p = Read(Capture());
    ASSERT_TRUE(p.complete) << c.width;
    ASSERT_FALSE(p.commands.empty()) << c.width;
    EXPECT_EQ(p.commands.front().n, c.columns) << c.width;
  }
}

} // namespace
