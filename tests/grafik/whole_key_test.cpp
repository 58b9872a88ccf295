// Reading a key whole: an extended key's second code never stays behind for the next read.
#include "grafik/menu_panels.h"

#include <gtest/gtest.h>

#include "platform/machine/keyboard.h"
#include "support/support.h"

namespace {

TEST(ReadWholeKey, TakesBothCodesOfAnExtendedKey) {
  struct Case {
    const char *script;
    char first;
  } cases[] = {{R"("aq")", 'a'},
               {R"(Enter "q")", 13},
               {R"(Up "q")", 0},
               {R"(Del "q")", 0},
               {R"(F10 "q")", 0}};
  for (const Case &c : cases) {
    StartMachine(c.script);
    EXPECT_EQ(ReadWholeKey(), c.first) << c.script;
    EXPECT_EQ(ReadKey(), 'q') << c.script << ": the key after it comes next";
    StopMachine();
  }
}

} // namespace
