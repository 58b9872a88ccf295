// The files shipped with the program: every tip can be read whole in the strip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graph/graph.h"
#include "support/support.h"

namespace {

TEST(ShippedData, EveryTipFitsTheStripAndIsShownAsItIs) {
  StartMachine("");
  ASSERT_GE(RegisterScriptFont(), 0);
  SetTextStyle(ScriptFont, VertDir, 1);
  // The tip runs upwards from y = maximum y - 29 to the top of the strip at 17.
  const int room = GetMaxY() - 29 - 17;
  const std::vector<std::string> tips =
      CrLfLines(ReadFileText(std::string(IONVISTA_TEST_DATA) + "/../data/tipofday.ini"));
  EXPECT_GE(tips.size(), 30u);
  for (size_t k = 0; k < tips.size(); k++) {
    const std::string &tip = tips[k];
    SCOPED_TRACE("line " + std::to_string(k + 1));
    EXPECT_FALSE(tip.empty());
    EXPECT_LE(TextWidth(tip), room);
    // A tip beginning with c would be drawn with the ring of the credits lines.
    EXPECT_NE(tip[0], 'c');
  }
}

} // namespace
