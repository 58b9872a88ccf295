// ionvista-escp2png as a user runs it: captures in, black-on-white pictures and messages out.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graph/graph.h"
#include "print/screen_copy.h"
#include "support/png_matches.h"
#include "support/support.h"

namespace {

using Dot = std::pair<int, int>; // x, y

// The tool run with args; its exit code, with standard output and error in output.
int RunTool(const std::string &args, std::string &output) {
  // The arguments reach the shell unquoted, so a space parts two of them and a path with a space
  // in it would fall apart. The pipe carries standard output alone; 2>&1 sends the messages on
  // standard error down it too.
  FILE *p = popen((IONVISTA_ESCP2PNG " " + args + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[512];
  output.clear();
  while (fgets(buf, sizeof buf, p)) output += buf;
  // pclose gives a wait status, from which WEXITSTATUS takes the exit code. A tool ended by a
  // signal has none and gives -1, like a pipe that could not be opened.
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Counts line ends, so a last line without one is left out.
int Lines(const std::string &text) {
  return int(std::count(text.begin(), text.end(), '\n'));
}

// The result of one run. black stays empty both for blank paper and for a picture that could not
// be read, so a test has to check code, w and h as well.
struct Rendered {
  int code = -1, w = 0, h = 0;
  std::string output;
  std::set<Dot> black;
};

// Writes the capture into a fresh directory, runs the tool on it and collects the black dots of
// the picture. A failed run is not reported here: the caller finds it in code and output.
Rendered Render(const std::string &capture) {
  const std::string dir = FreshDir("escp");
  WriteFileText(dir + "/capture.prn", capture);
  Rendered r;
  r.code = RunTool(dir + "/capture.prn " + dir + "/out.png", r.output);
  std::vector<uint8_t> pixels;
  if (!ReadPng(dir + "/out.png", pixels, r.w, r.h)) return r;
  for (int y = 0; y < r.h; y++)
    for (int x = 0; x < r.w; x++) {
      const uint8_t p = pixels[size_t(y) * r.w + x];
      if (p == 0) r.black.insert({x, y});
      // Colour 0 is a struck dot and 15 is paper. A pixel of another colour fails the test here,
      // as the set of black dots alone would not show it.
      EXPECT_TRUE(p == 0 || p == 15) << "pixel " << x << "," << y << " is colour " << int(p);
    }
  return r;
}

const std::string Esc = "\x1b";
// Builds ESC L, the column count with its low byte first, then one byte per column: 257 columns
// give the count bytes 1 and 1. The count has two bytes, so columns must stay below 65536. Data
// with a zero byte needs a std::string of explicit length, since a plain literal would end at that
// byte.
std::string Image(const std::string &columns) {
  return Esc + "L" + char(columns.size() % 256) + char(columns.size() / 256) + columns;
}

// One capture with the size of its picture and its full set of black dots, so that a dot too many
// fails as well as one missing.
struct Case {
  const char *what;
  std::string capture;
  int w, h;
  std::set<Dot> black;
  std::vector<std::string> notes; // each in a line of its own on standard error
};

TEST(Escp2Png, RendersEveryDotWhereThePinsStruck) {
  // Rows are 1/216 inch, so a line feed of 1/6 inch is 36 rows, and bit b of a column strikes row
  // 3 * (7 - b) below the head. 0xa5 has bits 7, 5, 2 and 0 set: rows 0, 6, 15 and 21. After one
  // feed at the starting spacing, 0x01 lands on row 36 + 21 = 57, which makes the picture 58 rows
  // high. In the last case 33 feeds of 255 rows reach row 8415, beyond the 8192 that are drawn.
  const Case cases[] = {
      {"one bit image: top pin 0x80, pins 1/72 inch (3 rows) apart",
       Image(std::string("\x80\x01\xa5", 3)),
       3,
       22,
       {{0, 0}, {1, 21}, {2, 0}, {2, 6}, {2, 15}, {2, 21}},
       {}},
      {"images go on to the right until LF brings the head back and down",
       Image("\x80") + Image("\x80") + Esc + "3\x05\n" + Image("\x40"),
       2,
       9,
       {{0, 0}, {1, 0}, {0, 8}},
       {}},
      {"ESC 3 n feeds n rows per LF", Esc + "3\x07\n\n" + Image("\x80"), 1, 15, {{0, 14}}, {}},
      {"ESC 2 brings back 1/6 inch",
       Esc + "3\x05" + Esc + "\x02\n" + Image("\x80"),
       1,
       37,
       {{0, 36}},
       {}},
      {"the spacing starts at 1/6 inch", "\n" + Image("\x01"), 1, 58, {{0, 57}}, {}},
      {"a feed without dots is white paper",
       Image(std::string(2, '\0')) + Esc + "3\x18\n",
       2,
       24,
       {},
       {}},
      {"nH counts 256 columns", Image(std::string(256, '\0') + "\x80"), 257, 1, {{256, 0}}, {}},
      {"an unknown byte is reported once and skipped",
       "\r" + Image("\x80") + "\r\r" + Image("\x10"),
       2,
       10,
       {{0, 0}, {1, 9}},
       {"byte 0x0d skipped 3 time(s), first at offset 0"}},
      {"an unknown command is skipped with its letter",
       Esc + "@" + Image("\x80"),
       1,
       1,
       {{0, 0}},
       {"command ESC 0x40 skipped 1 time(s), first at offset 0"}},
      {"a bit image cut short keeps the columns that came",
       Esc + std::string("L\x05\x00\x80\x80", 5),
       2,
       1,
       {{0, 0}, {1, 0}},
       {"ESC L at offset 0 announces 5 columns, the capture ends after 2"}},
      {"a command cut short at the end",
       Image("\x80") + Esc + "L\x03",
       1,
       1,
       {{0, 0}},
       {"ESC L at offset 5 lacks its column count: the capture ends"}},
      {"columns past the paper's width are not drawn",
       Image(std::string(8192, '\0') + "\x80"),
       8192,
       1,
       {},
       {"dots beyond 8192 x 8192 are not drawn"}},
      {"the paper ends after 8192 rows",
       Esc + "3\xff" + std::string(33, '\n') + Image("\x80"),
       1,
       8192,
       {},
       {"dots beyond 8192 x 8192 are not drawn"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Rendered r = Render(c.capture);
    // Skipped bytes and captures cut short still end with exit code 0; they are told in notes, not
    // treated as errors.
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.w, c.w);
    EXPECT_EQ(r.h, c.h);
    EXPECT_EQ(r.black, c.black);
    // The line count catches messages that were not expected, which the search for each note below
    // would miss.
    EXPECT_EQ(Lines(r.output), int(c.notes.size())) << r.output;
    for (const std::string &note : c.notes)
      EXPECT_NE(r.output.find("ionvista-escp2png: " + note + "\n"), std::string::npos) << r.output;
  }
}

TEST(Escp2Png, BadArgumentsAndFilesEndWithOneLine) {
  const std::string dir = FreshDir("escp-args");
  WriteFileText(dir + "/capture.prn", Image("\x80"));
  // Exit code 2 is for wrong arguments and 1 for files that cannot be read or written. The
  // directory given as a capture checks that a path which exists but holds no readable file counts
  // as unreadable.
  const struct {
    std::string args;
    int code;
    std::string says;
  } cases[] = {
      {"", 2, "expected CAPTURE OUT.png (see --help)"},
      {dir + "/capture.prn", 2, "expected CAPTURE OUT.png (see --help)"},
      {dir + "/capture.prn " + dir + "/a.png extra", 2, "expected CAPTURE OUT.png (see --help)"},
      {"--bogus " + dir + "/a.png", 2, "expected CAPTURE OUT.png (see --help)"},
      {dir + "/missing.prn " + dir + "/a.png", 1,
       "cannot read the capture " + dir + "/missing.prn"},
      {dir + " " + dir + "/a.png", 1, "cannot read the capture " + dir},
      {dir + "/capture.prn " + dir + "/no/such/dir.png", 1,
       "cannot write " + dir + "/no/such/dir.png"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args);
    std::string out;
    EXPECT_EQ(RunTool(c.args, out), c.code);
    // Compares the whole output, so a second line or a usage text after the message fails too.
    EXPECT_EQ(out, "ionvista-escp2png: " + c.says + "\n");
  }
  // Four of the runs above name a.png as an argument; none of them may leave a file there.
  EXPECT_FALSE(std::filesystem::exists(dir + "/a.png"));
}

TEST(Escp2Png, HelpSaysWhatItReads) {
  std::string out;
  EXPECT_EQ(RunTool("--help", out), 0);
  for (const char *word : {"CAPTURE OUT.png", "ESC L", "ESC 3", "ESC 2", "LF", "120 x 216",
                           "4724 x 8504 pixels per metre", "man ionvista-escp2png"})
    EXPECT_NE(out.find(word), std::string::npos) << word << " in\n" << out;
}

// Reads four bytes, the highest first; at + 4 must not exceed the size of s. The casts to uint8_t
// matter where char is signed: a byte from 0x80 up would otherwise spread its sign over the higher
// bits.
uint32_t BigEndian(const std::string &s, size_t at) {
  return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
         uint32_t(uint8_t(s[at + 2])) << 8 | uint8_t(s[at + 3]);
}

// The data of the first chunk of that type before the image data; empty when none.
std::string PngChunk(const std::string &png, const std::string &type) {
  // The chunks start after the 8-byte PNG signature.
  for (size_t at = 8; at + 8 <= png.size();) {
    const size_t length = BigEndian(png, at);
    const std::string found = png.substr(at + 4, 4);
    if (found == type) return png.substr(at + 8, length);
    if (found == "IDAT") break;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, and the length
    // counts the data alone. The 13 bytes of IHDR at offset 8 thus put the next chunk at 8 + 12 +
    // 13 = 33.
    at += 12 + length;
  }
  return "";
}

// A viewer shows the printout in the proportions of the paper: 120 x 216 dots per inch.
TEST(Escp2Png, ThePictureCarriesThePrintersResolution) {
  const std::string dir = FreshDir("escp-phys");
  WriteFileText(dir + "/capture.prn", Image("\x80\x01"));
  std::string out;
  ASSERT_EQ(RunTool(dir + "/capture.prn " + dir + "/out.png", out), 0) << out;
  const std::string phys = PngChunk(ReadFileText(dir + "/out.png"), "pHYs");
  // Two 4-byte numbers and a unit byte. This has to be an ASSERT, because the reads below would
  // run past the end of a shorter string.
  ASSERT_EQ(phys.size(), 9u);
  // 4724.4 and 8503.9 dots per metre, each rounded to the nearest whole number.
  EXPECT_EQ(BigEndian(phys, 0), 4724u); // 120 / 0.0254
  EXPECT_EQ(BigEndian(phys, 4), 8504u); // 216 / 0.0254
  EXPECT_EQ(phys[8], 1) << "the unit is the metre";
}

// A screen with a bar of each colour, printed into a capture and rendered back.
TEST(Escp2Png, APrintoutOfAKnownScreenMatchesItsReference) {
  const std::string dir = FreshDir("escp-print");
  MachineOptions opt;
  opt.printer = dir + "/print.prn";
  StartWithPoints("", opt);
  for (int colour = 0; colour < 16; colour++) {
    SetFillStyle(SolidFill, colour);
    // Each bar is 4 pixels wide, so the 16 of them fill x = 100 to 163 without a gap, the same
    // rectangle that is printed below.
    Bar(100 + 4 * colour, 100, 103 + 4 * colour, 139);
  }
  SetColor(15);
  Line(100, 100, 163, 139);
  PrintImage(100, 100, 163, 139, 2, 1);
  StopMachine();
  std::string out;
  ASSERT_EQ(RunTool(dir + "/print.prn " + dir + "/print.png", out), 0) << out;
  // No note means that the tool met no byte or command it had to skip in what PrintImage sent.
  EXPECT_EQ(out, "");
  EXPECT_TRUE(PngMatches(dir + "/print.png", "tools", "printout"));
}

} // namespace
