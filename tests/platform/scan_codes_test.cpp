// PC set-1 scan codes: the named keys, the break codes and the keys of the ASCII characters.
#include "platform/machine/scan_codes.h"

#include <gtest/gtest.h>

namespace {

TEST(ScanCodes, AsciiCharactersComeFromTheirUsKeys) {
  struct Case {
    unsigned char ch;
    uint8_t scan;
  } cases[] = {
      {'1', 0x02},
      {'!', 0x02},
      {'0', 0x0B},
      {'=', ScanEquals},
      {'+', ScanEquals},
      {'q', 0x10},
      {'Q', 0x10},
      {']', 0x1B},
      {'a', 0x1E},
      {'`', 0x29},
      {'~', 0x29},
      {'z', 0x2C},
      {'/', 0x35},
      {'?', 0x35},
      {' ', ScanSpace},
      {'\\', ScanBackslash},
      {'|', ScanBackslash},
      {0, 0},
      {'\t', 0},
      {0xA0, 0}, // no key types a CP866 letter on a US keyboard
  };
  for (const Case &c : cases) EXPECT_EQ(AsciiScanCode(c.ch), c.scan) << int(c.ch);
}

TEST(ScanCodes, ABreakCodeIsTheMakeCodeWithBit7) {
  for (uint8_t make : {ScanEsc, ScanBksp, ScanLeft, ScanDel})
    EXPECT_EQ(BreakCode(make), make + 0x80) << int(make);
}

} // namespace
