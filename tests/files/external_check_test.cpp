// A saved .dat file as two other programs read it: numpy.loadtxt and gnuplot's table of
// `plot FILE using 1:2` give the very numbers IonVista's own loader takes back. Both come
// from Debian (python3-numpy, gnuplot-nox), which `make deps` installs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "files/dat_file.h"
#include "platform/files/files.h"
#include "platform/machine/runtime.h"
#include "shell/startup.h"
#include "state/defaults.h"
#include "state/state.h"
#include "support/support.h"

namespace {

struct Point {
  double x, y;
};
using Curve = std::vector<Point>;

// Debian's own interpreter: the python3 first on a developer's PATH may lack numpy.
const char *const NumpyCommand =
    "/usr/bin/python3 -c 'import numpy, sys\n"
    "for i, name in enumerate(sys.argv[1:]):\n"
    "    print(\"# Curve\", i)\n"
    "    a = numpy.loadtxt(name, comments=\"<\", encoding=\"cp866\", ndmin=2)\n"
    "    numpy.savetxt(sys.stdout, a, fmt=\"%.17g\")'";
// -d: no start-up file of the user's changes what is read or written.
const char *const GnuplotCommand = "/usr/bin/gnuplot -d -e \"set table; set format x '%.17g'; "
                                   "set format y '%.17g'; plot ";

// The curves a command prints, each after a line "# Curve NUMBER..." (numpy as told above,
// gnuplot's table by itself); its other '#' lines and blank lines are passed over.
::testing::AssertionResult CurvesOf(const std::string &command, std::vector<Curve> &curves) {
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) return ::testing::AssertionFailure() << "cannot run " << command;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    Point p{};
    int number = 0;
    if (std::sscanf(line, "# Curve %d", &number) == 1)
      curves.emplace_back();
    else if (line[0] != '#' && std::sscanf(line, "%lf %lf", &p.x, &p.y) == 2 && !curves.empty())
      curves.back().push_back(p);
  }
  int status = pclose(pipe);
  if (status != 0)
    return ::testing::AssertionFailure()
           << "exit status " << status << " of " << command
           << "\n(python3-numpy and gnuplot-nox come with `make deps`)";
  return ::testing::AssertionSuccess();
}

// The first point where another program's numbers differ from the loader's: its abscissa
// read in single precision as the loader stores it, its ordinate exactly.
::testing::AssertionResult SameNumbers(const Curve &got, const Curve &own) {
  if (got.size() != own.size())
    return ::testing::AssertionFailure() << got.size() << " points, not " << own.size();
  for (size_t k = 0; k < own.size(); k++)
    if (float(got[k].x) != own[k].x || got[k].y != own[k].y)
      return ::testing::AssertionFailure() << "point " << k + 1 << ": " << got[k].x << " "
                                           << got[k].y << ", not " << own[k].x << " " << own[k].y;
  return ::testing::AssertionSuccess();
}

// The first point whose loaded numbers are further from the values saved than the decimals
// of the file allow.
::testing::AssertionResult WithinDecimals(const Curve &own, const Curve &sent, int afterX,
                                          int afterY) {
  double dx = 0.5 * std::pow(10.0, -afterX) + 1e-5; // and single precision
  double dy = 0.5 * std::pow(10.0, -afterY) * (1 + 1e-9);
  for (size_t k = 0; k < own.size(); k++)
    if (std::fabs(own[k].x - sent[k].x) > dx || std::fabs(own[k].y - sent[k].y) > dy)
      return ::testing::AssertionFailure()
             << "point " << k + 1 << ": " << own[k].x << " " << own[k].y << " saved as "
             << sent[k].x << " " << sent[k].y;
  return ::testing::AssertionSuccess();
}

class ExternalCheck : public ::testing::Test {
protected:
  void TearDown() override { StopMachine(); }
  WorkingDir work_{"work"};
};

TEST_F(ExternalCheck, NumpyAndGnuplotReadTheNumbersTheLoaderReads) {
  struct Case {
    double scale;
    int scans, afterX, afterY;
    double zero;
    int decimals; // of the ordinates
  } cases[] = {
      {1, 1, 3, 0, 0, 6},   {150, 3, 3, 0, 0.5, 3},  {20000, 2, 1, 0, 0, 1},
      {7.5, 1, 0, 2, 0, 2}, {0.001, 4, 5, 9, -3, 9},
  };
  const int n = 300;
  const std::string cyrillic = cp866("Образец: аргон, ток 5 мкА");
  std::vector<std::string> names;
  std::vector<Curve> loaded;
  for (const Case &c : cases) {
    StartMachine("Right Enter"); // no look at the header
    SetUpPoints();
    Umolchanie();
    names.push_back("CASE" + std::to_string(names.size() + 1) + ".dat");
    st.filename__ = names.back();
    st.Scale = c.scale;
    st.ScanNumber = c.scans;
    st.afterpointX = c.afterX;
    st.afterpointY = c.afterY;
    st.Comments = true;
    st.s_[2] = cyrillic;
    st.s_[3] = "Argon, 5 uA";
    st.bool_[1] = st.bool_[2] = st.bool_[3] = st.bool_[4] = st.bool_[5] = st.bool_[6] = true;
    st.beginplot = st.MeasuredFrom = 1;
    st.endplot = st.MeasuredTo = n;
    Curve sent;
    for (int k = 1; k <= n; k++) {
      st.c[k].x = -5 + k * 0.0371f;
      (*st.Ar)[k] = 1000 * std::sin(k / 7.0) + k;
      sent.push_back({st.c[k].x, (*st.Ar)[k] * c.scale / c.scans - c.zero});
    }
    SaveOptions save = DataHolds();
    save.Zero = c.zero; // in the units of the file
    Save_(save);
    ASSERT_NE(ReadFileText(names.back()).find("\r\n< " + cyrillic + "\r\n"), std::string::npos)
        << names.back() << ": the Cyrillic header line";
    Assign(st.f, names.back());
    bool ok = false;
    ASSERT_EQ(RunUntilHalt([&ok] { ok = LoadSpectrum(); }), -1) << names.back();
    ASSERT_TRUE(ok) << names.back();
    ASSERT_EQ(st.endplot, n) << names.back();
    EXPECT_EQ(st.comm[2], "< " + cyrillic) << names.back();
    Curve back;
    for (int k = 1; k <= n; k++) back.push_back({st.c[k].x, st.c[k].y});
    EXPECT_TRUE(WithinDecimals(back, sent, c.afterX, c.decimals)) << names.back();
    loaded.push_back(back);
  }

  std::string numpy = NumpyCommand, gnuplot = GnuplotCommand;
  for (size_t i = 0; i < names.size(); i++) {
    numpy += " " + names[i];
    gnuplot += std::string(i ? ", " : "") + "'" + names[i] + "' using 1:2";
  }
  gnuplot += "\"";
  for (const std::string &command : {numpy, gnuplot}) {
    std::vector<Curve> read;
    ASSERT_TRUE(CurvesOf(command, read));
    ASSERT_EQ(read.size(), names.size()) << command;
    for (size_t i = 0; i < names.size(); i++)
      EXPECT_TRUE(SameNumbers(read[i], loaded[i])) << names[i] << ": " << command;
  }
}

} // namespace
