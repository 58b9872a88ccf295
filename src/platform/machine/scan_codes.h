// PC set-1 scan codes. A key sends its make code when pressed and its break code (the make
// code | 0x80) when released; the backends report them, and a scan run tells keys apart by
// them.
#pragma once
#include <cstdint>

// Make codes of the keys named in more than one place (an extended key's last byte).
enum : uint8_t {
  ScanEsc = 0x01,
  ScanEquals = 0x0D,
  ScanBksp = 0x0E,
  ScanTab = 0x0F,
  ScanEnter = 0x1C,
  ScanBackslash = 0x2B,
  ScanSpace = 0x39,
  ScanF1 = 0x3B, // F1..F10 follow one another
  ScanHome = 0x47,
  ScanUp = 0x48,
  ScanPgUp = 0x49,
  ScanLeft = 0x4B,
  ScanRight = 0x4D,
  ScanEnd = 0x4F,
  ScanDown = 0x50,
  ScanPgDn = 0x51,
  ScanIns = 0x52,
  ScanDel = 0x53
};

constexpr uint8_t BreakCode(uint8_t make) {
  return static_cast<uint8_t>(make | 0x80);
}

// Whether code is the make or the break code of the key with that make code.
constexpr bool KeyOf(int code, uint8_t make) {
  return (code & 0x7F) == make;
}

// The make code of the key that types ch on a US keyboard (a shifted character shares the
// key of its plain one); 0 when no key types it.
uint8_t AsciiScanCode(unsigned char ch);
