// The Fourier transform of the range against numpy's (Debian's python3-numpy, which
// `make deps` installs) on the columns the program holds, through fft_oracle.py.
#include "numeric/fft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine/runtime.h"
#include "state/state.h"
#include "support/scratch.h"

namespace {

// The two columns of the plotted range, held in parallel: entry i of y and entry i of m belong to
// position beginplot + i, so both grow together.
struct Columns {
  std::vector<double> y, m;
  std::string rating; // the oracle's "rating" value, after a forward transform
};

// A fresh state whose Y and M hold a noisy curve and junk everywhere, and the range first..last.
void Fill(int first, int last) {
  // Starting from a new state keeps one case's transformed columns out of the next. Ar has to be
  // allocated before the loop writes M through it.
  st = ProgramState{};
  st.Ar = std::make_unique<Arr>();
  st.beginplot = first;
  st.endplot = last;
  uint32_t seed = 12345;
  for (int k = 1; k <= n__; k++) {
    // Unsigned arithmetic wraps modulo 2^32, so the noise is the same on every run and a failure
    // can be repeated.
    seed = seed * 1664525u + 1013904223u;
    // The shift leaves 24 bits, so the quotient lies in 0 up to but not including 1.
    st.c[k].y = 100 * std::sin(k * 0.37) + 40 + (seed >> 8) / double(1 << 24);
    (*st.Ar)[k] = std::cos(k * 0.11) * 50 - 3;
  }
}

// Positions outside the range keep the curve from Fill, so a read past either end would show in
// the result. Two values from position 10 make the range 10..11.
void FillRange(int first, const std::vector<double> &y) {
  Fill(first, first + int(y.size()) - 1);
  for (size_t i = 0; i < y.size(); i++) st.c[first + i].y = y[i];
}

Columns RangeColumns() {
  Columns c;
  for (int k = st.beginplot; k <= st.endplot; k++) {
    c.y.push_back(st.c[k].y);
    c.m.push_back((*st.Ar)[k]);
  }
  return c;
}

// numpy's columns after the transform of in with length nn in direction.
::testing::AssertionResult Oracle(const Columns &in, int nn, int direction, Columns &out) {
  // One directory serves the whole run. The file in it is rewritten by each call, so out has to be
  // filled before the next call.
  static const ScratchDir dir("ionvista-fft");
  std::string path = dir.path + "/columns.txt";
  {
    // The block ends the stream's life, which flushes and closes the file before the script opens
    // it.
    std::ofstream file(path);
    char line[64];
    for (size_t i = 0; i < in.y.size(); i++) {
      // Seventeen significant digits bring a double back unchanged, so entries outside the
      // transform can be compared exactly. A number takes at most 24 characters, so a line fits
      // the 64 bytes.
      std::snprintf(line, sizeof line, "%.17g %.17g\n", in.y[i], in.m[i]);
      file << line;
    }
  }
  std::string command = "/usr/bin/python3 " IONVISTA_TEST_DATA "/numeric/fft_oracle.py " + path +
                        " " + std::to_string(nn) + " " + std::to_string(direction);
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) return ::testing::AssertionFailure() << "cannot run " << command;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    double a = 0, b = 0;
    char word[64];
    // The rating stays text until a test parses it. A line that is neither a rating nor two
    // numbers is skipped, and the count below notices a column line lost that way.
    if (std::sscanf(line, "rating %63s", word) == 1) {
      out.rating = word;
    } else if (std::sscanf(line, "%lf %lf", &a, &b) == 2) {
      out.y.push_back(a);
      out.m.push_back(b);
    }
  }
  // The status is known only once the pipe is closed. Comparing counts as well catches a script
  // that ends normally after printing too few lines. Results are appended, so the caller passes an
  // empty out.
  int status = pclose(pipe);
  if (status != 0 || out.y.size() != in.y.size())
    return ::testing::AssertionFailure()
           << "exit status " << status << " and " << out.y.size() << " of " << in.y.size()
           << " lines from " << command << "\n(Debian's python3-numpy is needed: run `make deps`)";
  return ::testing::AssertionSuccess();
}

// The transformed positions 0..nn-1 within 1e-9 of the largest value there; the rest exactly.
::testing::AssertionResult Matches(const Columns &got, const Columns &want, int nn) {
  // The tolerance follows the size of the data: a largest value of 4000 allows 4e-6. For all zeros
  // it is 0, and equal values still pass because the test below is a strict comparison. Both
  // arguments need the same number of entries.
  double largest = 0;
  for (int i = 0; i < nn; i++)
    largest = std::max({largest, std::fabs(want.y[i]), std::fabs(want.m[i])});
  double tolerance = 1e-9 * largest;
  for (size_t i = 0; i < want.y.size(); i++) {
    bool inside = int(i) < nn;
    double dy = std::fabs(got.y[i] - want.y[i]), dm = std::fabs(got.m[i] - want.m[i]);
    if (inside ? dy > tolerance || dm > tolerance : dy != 0 || dm != 0)
      return ::testing::AssertionFailure()
             << "position " << i + 1 << ": " << got.y[i] << " " << got.m[i] << ", not " << want.y[i]
             << " " << want.m[i] << (inside ? "" : " (outside the transform)");
  }
  return ::testing::AssertionSuccess();
}

// The range first..last is inclusive, and nn is the length the transform is expected to use: the
// largest power of two that fits. 5..15 has 11 points and gives 8; 7..1031 has 1025 and gives
// 1024.
struct Range {
  const char *what;
  int first, last, nn;
};
const Range Ranges[] = {
    {"2 points", 1, 2, 2},
    {"8 points", 1, 8, 8},
    {"8 of 5..15, a tenth of 1 exactly", 5, 15, 8},
    {"64 of 3..66", 3, 66, 64},
    {"1000 points: 512, 513..1000 keep Y", 1, 1000, 512},
    {"1024 of 7..1030 and one more", 7, 1031, 1024},
    {"2048 of 3000", 1, 3000, 2048},
    {"4096 points", 1, n__, n__},
};

TEST(Fft, ForwardIsNumpysUnscaledInverseTransformOfY) {
  for (const Range &r : Ranges) {
    Fill(r.first, r.last);
    Columns want;
    // The columns go to numpy before FFT runs, since FFT overwrites them in place.
    ASSERT_TRUE(Oracle(RangeColumns(), r.nn, 1, want)) << r.what;
    std::string text = "question";
    FFT(1, text);
    EXPECT_TRUE(Matches(RangeColumns(), want, r.nn)) << r.what;
    for (int k = 1; k <= n__; k++)
      if (k < r.first || k > r.last) {
        // Fill left junk in M over the whole array, so zeros here show that a forward transform
        // clears M beyond the range too.
        ASSERT_EQ((*st.Ar)[k], 0) << r.what << ": M at " << k;
      }
    int code = 0;
    // numpy's number goes through the program's own formatting, so the texts can be compared
    // whole.
    double rating = Val(want.rating, code);
    ASSERT_EQ(code, 0) << r.what << ": rating " << want.rating;
    EXPECT_EQ(text, "Signal/Noise= " + FormatFixed(rating, 3, 3)) << r.what;
  }
}

TEST(Fft, InverseIsNumpysTransformWithTheRealPartDivided) {
  for (const Range &r : Ranges) {
    Fill(r.first, r.last);
    Columns want;
    ASSERT_TRUE(Oracle(RangeColumns(), r.nn, -1, want)) << r.what;
    std::string text = "question";
    FFT(-1, text);
    EXPECT_TRUE(Matches(RangeColumns(), want, r.nn)) << r.what;
    // An inverse transform leaves the caller's text alone; only the forward one writes a rating.
    EXPECT_EQ(text, "question") << r.what;
  }
}

TEST(Fft, ForwardThenInverseGivesYBack) {
  for (const Range &r : Ranges) {
    Fill(r.first, r.last);
    Columns before = RangeColumns();
    std::string text;
    FFT(1, text);
    FFT(-1, text);
    Columns after = RangeColumns();
    // The forward transform ignores the M it finds, so what comes back is Y with M at zero, not
    // the junk that Fill put there.
    std::fill(before.m.begin(), before.m.end(), 0);
    EXPECT_TRUE(Matches(after, before, r.nn)) << r.what;
  }
}

TEST(Fft, TwoPointsGiveTheirSumAndDifference) {
  // Exact equality is asked for because each output is one addition or subtraction with no
  // scaling: 3 and 5 give 8 and -2.
  const double pairs[][2] = {{3, 5}, {-2.5, 7.25}, {1e6, 1e-6}, {0, -4}};
  for (const auto &p : pairs) {
    FillRange(10, {p[0], p[1]});
    std::string text;
    FFT(1, text);
    EXPECT_EQ(st.c[10].y, p[0] + p[1]) << p[0] << " " << p[1];
    EXPECT_EQ(st.c[11].y, p[0] - p[1]) << p[0] << " " << p[1];
    EXPECT_EQ((*st.Ar)[10], 0) << p[0] << " " << p[1];
    EXPECT_EQ((*st.Ar)[11], 0) << p[0] << " " << p[1];
  }
}

// A ratio with a zero side has no logarithm: the rating names the missing side.
TEST(Fft, RatingWithoutNoiseOrSignalSaysSo) {
  // Sixteen times 2.5 adds up to 40 at position 1 and cancels elsewhere. With alternating signs
  // the 40 lands at position 9, halfway through the 16.
  std::vector<double> constant(16, 2.5), alternating(16, 2.5), zeros(64, 0);
  for (size_t i = 1; i < alternating.size(); i += 2) alternating[i] = -2.5;
  // When both sides are missing, as with zeros, the text names the signal, so that side takes
  // precedence.
  struct Case {
    const char *what;
    std::vector<double> y;
    const char *text;
  } cases[] = {
      {"constant: all power at position 1", constant, "Signal/Noise= no noise"},
      {"two equal points", {4, 4}, "Signal/Noise= no noise"},
      {"alternating: all power at position 9", alternating, "Signal/Noise= no signal"},
      {"two opposite points", {4, -4}, "Signal/Noise= no signal"},
      {"zeros", zeros, "Signal/Noise= no signal"},
      {"one point: no transform, all noise", {7}, "Signal/Noise= no signal"},
  };
  for (const Case &c : cases) {
    FillRange(20, c.y);
    std::string text = "question";
    FFT(1, text);
    EXPECT_EQ(text, c.text) << c.what;
  }
  // M at position 20 starts out as nonzero junk, so the zero shows that a forward call clears it
  // even when there is nothing to transform.
  FillRange(20, {7});
  std::string text;
  FFT(1, text);
  EXPECT_EQ(st.c[20].y, 7) << "one point keeps Y";
  EXPECT_EQ((*st.Ar)[20], 0) << "one point loses M";
}

} // namespace
