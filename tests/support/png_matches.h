// Comparing a PNG file (a rendered printout, say) with a reference PNG, as ScreenMatches does for
// the screen.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graph.h"

// Compares the indexed PNG at path with tests/<suite>_data/<name>.png. A missing reference is
// written and the check fails until a person has looked at it; a mismatch writes
// NAME-actual.png and NAME-diff.png beside it. IONVISTA_RECORD=1 re-records every reference.
inline ::testing::AssertionResult PngMatches(const std::string &path, const std::string &suite,
                                             const std::string &name) {
  std::vector<uint8_t> got, want;
  int w = 0, h = 0, rw = 0, rh = 0;
  if (!ReadPng(path, got, w, h)) return ::testing::AssertionFailure() << "cannot read " << path;
  const std::string dir = std::string(IONVISTA_TEST_DATA) + "/" + suite + "_data";
  const std::string ref = dir + "/" + name + ".png";
  const char *record = std::getenv("IONVISTA_RECORD");
  if ((record && *record == '1') || !ReadPng(ref, want, rw, rh)) {
    std::error_code ignored; // a directory that cannot be made fails the write below
    std::filesystem::create_directories(dir, ignored);
    if (!WritePng(ref, got.data(), w, h))
      return ::testing::AssertionFailure() << "cannot write reference " << ref;
    return ::testing::AssertionFailure()
           << "reference " << ref << " written: look at it, then run the test again";
  }
  long differing = 0;
  std::vector<uint8_t> diff(got.size(), 0);
  if (rw == w && rh == h) {
    for (size_t k = 0; k < got.size(); k++)
      if (got[k] != want[k]) diff[k] = 13, differing++;
    if (differing == 0) return ::testing::AssertionSuccess();
  }
  WritePng(dir + "/" + name + "-actual.png", got.data(), w, h);
  if (rw != w || rh != h)
    return ::testing::AssertionFailure()
           << path << " is " << w << " x " << h << ", " << ref << " is " << rw << " x " << rh;
  WritePng(dir + "/" + name + "-diff.png", diff.data(), w, h);
  return ::testing::AssertionFailure()
         << differing << " pixels differ from " << ref << " (see " << name << "-diff.png)";
}
