/*
 * Derives a key's scan code from its place on the keyboard: codes rise by one along a row, so 'e',
 * third in its row, gives 0x10 + 2 = 0x12.
 */
#include "platform/machine/scan_codes.h"

#include <cstring>

uint8_t AsciiScanCode(unsigned char ch) {
  struct Row {
    const char *plain, *shifted;
    uint8_t first;
  };
  static const Row rows[] = {{"1234567890-=", "!@#$%^&*()_+", 0x02},
                             {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
                             {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
                             {"zxcvbnm,./", "ZXCVBNM<>?", 0x2C}};
  if (ch == ' ') return ScanSpace;
  if (ch == '\\' || ch == '|') return ScanBackslash;
  // strchr would match a row's terminating zero.
  if (ch == 0) return 0;
  for (const Row &r : rows) {
    const char *p = std::strchr(r.plain, ch);
    const char *base = p ? r.plain : r.shifted;
    if (!p) p = std::strchr(r.shifted, ch);
    if (!p) continue;
    return static_cast<uint8_t>(r.first + (p - base));
  }
  return 0;
}
