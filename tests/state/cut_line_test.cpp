// A line of a struka (comment lines, item texts) holds at most LineChars characters.
#include "state/state.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(CutLine, KeepsTheFirstLineCharsCharacters) {
  const std::string digits = "0123456789";
  std::string longText;
  for (int k = 0; k < 8; k++) longText += digits;
  for (size_t n :
       {size_t(0), size_t(1), LineChars - 1, LineChars, LineChars + 1, longText.size()}) {
    const std::string text = longText.substr(0, n);
    const std::string cut = CutLine(text);
    EXPECT_EQ(cut.size(), std::min(n, LineChars)) << n;
    EXPECT_EQ(text.compare(0, cut.size(), cut), 0) << n << ": a prefix of the text";
  }
}

} // namespace
