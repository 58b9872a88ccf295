// Key scripts driving the whole program: a `wait` holds the keys after it back from the
// scan loop's polls until the program next waits for a key, however long the scans take.
#include <gtest/gtest.h>

#include "state/state.h"
#include "support/support.h"

namespace {
TEST(KeyScript, WaitHoldsTheCursorViewKeysBackThroughAWholeMeasurement) {
  // No to the board question and the demonstration notice; "Curve", Start; then the cursor
  // view: Right wakes it, Enter goes back to the panel, "Up menu", QUIT and Yes to
  // discarding the unsaved scans.
  const std::string keys = "Right Enter Enter "
                           "Right Right Right Enter Enter "
                           "wait 1 "
                           "Right Enter Left Enter Right Right Enter Enter";
  EXPECT_EQ(RunProgram(keys), 0);
  EXPECT_EQ(st.ScanNumber, 20);
}
} // namespace
