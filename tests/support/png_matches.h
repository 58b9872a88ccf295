// Comparing a PNG file (a rendered printout, say) with a reference PNG.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graph/graph.h"
#include "support/support.h"

// ImageMatches for the indexed PNG at path.
inline ::testing::AssertionResult PngMatches(const std::string &path, const std::string &suite,
                                             const std::string &name) {
  std::vector<uint8_t> got;
  int w = 0, h = 0;
  if (!ReadPng(path, got, w, h)) return ::testing::AssertionFailure() << "cannot read " << path;
  return ImageMatches(got.data(), w, h, suite, name);
}
