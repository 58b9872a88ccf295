/*
 * Checks the fit of a line y = a + b x through both forms of the call: fixed arrays read from
 * position 1 with a count, and vectors whose length is the count. Known lines and hand-sized cases
 * pin the array form, including counts of zero, below zero and past the end. Inputs that determine
 * no slope must give b = 0 and the mean of y as a. The vector form is compared with sums made in
 * higher precision, and its return value tells whether a slope was found.
 */
#include "numeric/least_squares.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct Fitted {
  double a, b;
};

// Pairs fill positions 1, 2, ...; the rest of both arrays holds junk that must not count.
Fitted Fit(const std::vector<std::pair<double, double>> &points, int n) {
  glndata x, y;
  x.fill(1e6);
  y.fill(-7e5);
  for (size_t k = 0; k < points.size(); k++) {
    x[k + 1] = points[k].first;
    y[k + 1] = points[k].second;
  }
  // No case expects -1, so a fit that left its outputs unwritten would fail.
  Fitted f{-1, -1};
  fit(x, y, n, f.a, f.b);
  return f;
}

} // namespace

TEST(LeastSquares, FitsTheStraightLine) {
  std::vector<std::pair<double, double>> line; // y = 3 - 0.5 x
  for (int k = 1; k <= 30; k++) line.push_back({k * 0.7, 3 - 0.5 * k * 0.7});
  // The scattered case by hand: the means are 2.5 and 4, the products of the deviations add up to
  // 7 and the squares of x to 5, so b = 1.4 and a = 4 - 1.4 * 2.5 = 0.5.
  struct Case {
    const char *what;
    std::vector<std::pair<double, double>> points;
    int n;
    double a, b;
  } cases[] = {
      {"two points", {{0, 1}, {1, 3}}, 2, 1, 2},
      {"points past n ignored", {{0, 1}, {1, 3}, {2, 100}, {3, -50}}, 2, 1, 2},
      {"scattered", {{1, 2}, {2, 3}, {3, 5}, {4, 6}}, 4, 0.5, 1.4},
      {"exact line", line, 30, 3, -0.5},
      {"falling readings", {{12, 900}, {18, 870}, {22, 850}, {25, 835}}, 4, 960, -5},
  };
  for (const Case &c : cases) {
    Fitted f = Fit(c.points, c.n);
    EXPECT_NEAR(f.a, c.a, 1e-9) << c.what;
    EXPECT_NEAR(f.b, c.b, 1e-12) << c.what;
  }
}

TEST(LeastSquares, DegenerateInputsGiveAFlatLine) {
  // The flat line lies at the mean: 1, 2 and 6 give 3. As 0.1 has no exact binary form, its sums
  // may round, yet b must still be exactly 0.
  struct Case {
    const char *what;
    std::vector<std::pair<double, double>> points;
    int n;
    double a;
  } cases[] = {
      {"one point", {{5, 7}}, 1, 7},
      {"equal abscissae", {{0.1, 1}, {0.1, 2}, {0.1, 6}}, 3, 3},
      {"equal zero abscissae", {{0, -4}, {0, 4}, {0, 3}, {0, 1}}, 4, 1},
      {"no points", {{1, 2}, {2, 3}}, 0, 0},
      {"negative count", {{1, 2}, {2, 3}}, -3, 0},
  };
  for (const Case &c : cases) {
    Fitted f = Fit(c.points, c.n);
    EXPECT_DOUBLE_EQ(f.a, c.a) << c.what;
    EXPECT_EQ(f.b, 0) << c.what;
  }
}

TEST(LeastSquares, CountPastTheArrayUsesAllThirtyTwo) {
  std::vector<std::pair<double, double>> points;
  // The k % 3 term keeps the points off a single line, so leaving some out would change the
  // result.
  for (int k = 1; k <= 32; k++) points.push_back({double(k), 2.0 * k + (k % 3)});
  Fitted all = Fit(points, 32), past = Fit(points, 40);
  EXPECT_EQ(past.a, all.a);
  EXPECT_EQ(past.b, all.b);
}

// Against the normal equations in long double; the last point lies off the line, so that a
// fit that stopped at 32 points would miss it.
TEST(LeastSquares, LongWindowsFitOverEveryPoint) {
  for (size_t n : {33u, 64u, 128u}) {
    std::vector<double> x, y;
    long double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t k = 0; k < n; k++) {
      // The abscissae start at 100 and span little, so the differences in the slope formula lose
      // many leading digits; hence the long double sums.
      x.push_back(100 + 0.004 * k);
      y.push_back(-2 + 3 * x.back() + (k + 1 == n ? 1 : 0));
      sx += x[k], sy += y[k], sxx += (long double)x[k] * x[k], sxy += (long double)x[k] * y[k];
    }
    long double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    double a = 0, b = 0;
    EXPECT_TRUE(fit(x, y, a, b)) << n;
    // For 33 points the raised last one moves the slope from 3 to about 4.34, far outside this
    // tolerance. The intercept gets a hundred times more, since an error in b is multiplied by an
    // x near 100.
    EXPECT_NEAR(b, double(slope), 1e-4) << n;
    EXPECT_NEAR(a, double((sy - slope * sx) / n), 1e-2) << n;
  }
  std::vector<double> same(40, 7.0), y(40, 1.0);
  double a = 0, b = 0;
  EXPECT_FALSE(fit(same, y, a, b));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}
