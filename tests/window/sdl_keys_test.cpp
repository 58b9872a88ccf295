/*
 * Checks how SDL's keys and typed text become what a DOS program expects: key codes, PC scan codes
 * and CP866 characters, and which keys the window takes for screenshots and full screen. Each test
 * walks a table of cases and hands the inputs straight to the functions under test, so no window
 * is opened and no state passes from one test to the next. Key builds the SDL key records, and
 * Codes turns byte lists into text for comparing. The cases use EXPECT, so one that fails is named
 * and the rest still run.
 */
#include "platform/sdl/sdl_keys.h"

#include <gtest/gtest.h>

namespace {

// Writes the bytes as decimal numbers, {0, 72} as "{0 72}" and an empty list as "{}", so that a
// failure shows readable codes rather than raw characters. The spaces keep {1, 2} apart from {12}.
std::string Codes(const std::vector<uint8_t> &codes) {
  std::string s;
  for (uint8_t c : codes) s += (s.empty() ? "" : " ") + std::to_string(c);
  return "{" + s + "}";
}

// A key as SDL reports it: sym follows the keyboard layout, sc is the place on the keyboard and
// mod holds the modifiers in force. The remaining fields are zero.
SDL_Keysym Key(SDL_Keycode sym, SDL_Scancode sc, uint16_t mod = KMOD_NONE) {
  SDL_Keysym k{};
  k.sym = sym;
  k.scancode = sc;
  k.mod = mod;
  return k;
}

// A key without a character gives two bytes, 0 and then its code; Enter, Esc and the like give
// one. An empty list means that the key press itself yields nothing: printable keys come in as
// text instead, and giving codes here too would enter them twice. Ctrl with a letter goes by the
// key's place, so a Cyrillic layout still works: Q is the 17th letter and gives 17, though sym is
// 0x0439.
TEST(SdlKeys, KeysGiveTheirDosCodes) {
  struct Case {
    const char *name;
    SDL_Keysym key;
    std::vector<uint8_t> codes;
  };
  const Case cases[] = {
      {"Up", Key(SDLK_UP, SDL_SCANCODE_UP), {0, 72}},
      {"Down", Key(SDLK_DOWN, SDL_SCANCODE_DOWN), {0, 80}},
      {"Left", Key(SDLK_LEFT, SDL_SCANCODE_LEFT), {0, 75}},
      {"Right", Key(SDLK_RIGHT, SDL_SCANCODE_RIGHT), {0, 77}},
      {"Home", Key(SDLK_HOME, SDL_SCANCODE_HOME), {0, 71}},
      {"End", Key(SDLK_END, SDL_SCANCODE_END), {0, 79}},
      {"PgUp", Key(SDLK_PAGEUP, SDL_SCANCODE_PAGEUP), {0, 73}},
      {"PgDn", Key(SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN), {0, 81}},
      {"Ins", Key(SDLK_INSERT, SDL_SCANCODE_INSERT), {0, 82}},
      {"Del", Key(SDLK_DELETE, SDL_SCANCODE_DELETE), {0, 83}},
      {"F1", Key(SDLK_F1, SDL_SCANCODE_F1), {0, 59}},
      {"F10", Key(SDLK_F10, SDL_SCANCODE_F10), {0, 68}},
      {"Ctrl+Left", Key(SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LCTRL), {0, 115}},
      {"Ctrl+Right", Key(SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_RCTRL), {0, 116}},
      {"Alt+=", Key(SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LALT), {0, 131}},
      {"Enter", Key(SDLK_RETURN, SDL_SCANCODE_RETURN), {13}},
      {"keypad Enter", Key(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER), {13}},
      {"Esc", Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE), {27}},
      {"Backspace", Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE), {8}},
      {"Tab", Key(SDLK_TAB, SDL_SCANCODE_TAB), {9}},
      {"Ctrl+A", Key(SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL), {1}},
      {"Ctrl+Z", Key(SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL), {26}},
      {"Ctrl+Cyrillic at Q", Key(0x0439, SDL_SCANCODE_Q, KMOD_LCTRL), {17}},
      {"keypad 8, Num Lock off", Key(SDLK_KP_8, SDL_SCANCODE_KP_8), {0, 72}},
      {"keypad 8, Num Lock on (types text)", Key(SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM), {}},
      {"= (types text)", Key(SDLK_EQUALS, SDL_SCANCODE_EQUALS), {}},
      {"a (types text)", Key(SDLK_a, SDL_SCANCODE_A), {}},
      {"Space (types text)", Key(SDLK_SPACE, SDL_SCANCODE_SPACE), {}},
      {"Shift alone", Key(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), {}},
  };
  for (const Case &c : cases) EXPECT_EQ(Codes(DosCodes(c.key)), Codes(c.codes)) << c.name;
}

// The break code is the make code with bit 7 set: 0x0E becomes 0x8E. A key without a PC scan code
// must give 0 for the release as well, not 0x80. Left and keypad 4 share 0x4B, so the scan code
// alone does not tell them apart.
TEST(SdlKeys, KeysGiveTheirPcScanCodes) {
  struct Case {
    const char *name;
    SDL_Scancode sc;
    uint8_t make, brk;
  };
  const Case cases[] = {
      {"Backspace", SDL_SCANCODE_BACKSPACE, 0x0E, 0x8E},
      {"Esc", SDL_SCANCODE_ESCAPE, 0x01, 0x81},
      {"backslash", SDL_SCANCODE_BACKSLASH, 0x2B, 0xAB},
      {"Left", SDL_SCANCODE_LEFT, 0x4B, 0xCB},
      {"Right", SDL_SCANCODE_RIGHT, 0x4D, 0xCD},
      {"PgUp", SDL_SCANCODE_PAGEUP, 0x49, 0xC9},
      {"PgDn", SDL_SCANCODE_PAGEDOWN, 0x51, 0xD1},
      {"Enter", SDL_SCANCODE_RETURN, 0x1C, 0x9C},
      {"Space", SDL_SCANCODE_SPACE, 0x39, 0xB9},
      {"A", SDL_SCANCODE_A, 0x1E, 0x9E},
      {"Z", SDL_SCANCODE_Z, 0x2C, 0xAC},
      {"1", SDL_SCANCODE_1, 0x02, 0x82},
      {"0", SDL_SCANCODE_0, 0x0B, 0x8B},
      {"F1", SDL_SCANCODE_F1, 0x3B, 0xBB},
      {"F10", SDL_SCANCODE_F10, 0x44, 0xC4},
      {"keypad 4", SDL_SCANCODE_KP_4, 0x4B, 0xCB},
      {"a key the PC lacks", SDL_SCANCODE_AUDIOPLAY, 0, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(PcScanCode(c.sc, false), c.make) << c.name << " pressed";
    EXPECT_EQ(PcScanCode(c.sc, true), c.brk) << c.name << " released";
  }
}

// A modifier held down does not stop PrintScreen from counting. The keypad * case rules out
// deciding by the PC scan code, which the two keys have in common.
TEST(SdlKeys, OnlyPrintScreenIsTheScreenshotKey) {
  struct Case {
    const char *name;
    SDL_Keysym key;
    bool shot;
  };
  const Case cases[] = {
      {"PrintScreen", Key(SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN), true},
      {"Alt+PrintScreen", Key(SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, KMOD_LALT), true},
      {"keypad *, which shares its scan code", Key(SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY),
       false},
      {"Scroll Lock", Key(SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK), false},
      {"F10", Key(SDLK_F10, SDL_SCANCODE_F10), false},
  };
  for (const Case &c : cases) EXPECT_EQ(IsScreenshotKey(c.key), c.shot) << c.name;
}

// F10 is a near miss that matters, since it has to reach the program as the codes 0 and 68.
TEST(SdlKeys, OnlyF11IsTheFullScreenKey) {
  struct Case {
    const char *name;
    SDL_Keysym key;
    bool full;
  };
  const Case cases[] = {
      {"F11", Key(SDLK_F11, SDL_SCANCODE_F11), true},
      {"Shift+F11", Key(SDLK_F11, SDL_SCANCODE_F11, KMOD_LSHIFT), true},
      {"F10", Key(SDLK_F10, SDL_SCANCODE_F10), false},
      {"F12", Key(SDLK_F12, SDL_SCANCODE_F12), false},
      {"PrintScreen", Key(SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN), false},
  };
  for (const Case &c : cases) EXPECT_EQ(IsFullScreenKey(c.key), c.full) << c.name;
}

TEST(SdlKeys, TextArrivesInCp866) {
  struct Case {
    const char *utf8;
    std::vector<uint8_t> codes;
  };
  // Capitals run on from 0x80: U+0429 lies 0x19 after U+0410 and gives 0x99. The small letters
  // break off after 0xAF and go on at 0xE0, which is why U+0440 has a case of its own. A character
  // that CP866 lacks is dropped without a substitute, and the text around it is kept.
  const Case cases[] = {
      {"\u0410", {0x80}}, // А
      {"\u0430", {0xA0}}, // а
      {"\u0440", {0xE0}}, // р
      {"\u0451", {0xF1}}, // ё
      {"\u0401", {0xF0}}, // Ё
      {"a\\ ", {'a', '\\', ' '}},
      {"\u20AC", {}},                 // no euro sign in CP866
      {"\u0429\u20AC1", {0x99, '1'}}, // Щ, dropped €, 1
      {"\xD0", {}},                   // cut-off sequence
  };
  for (const Case &c : cases) EXPECT_EQ(Codes(TextToCp866(c.utf8)), Codes(c.codes)) << c.utf8;
}

} // namespace
