/*
 * Translates SDL keyboard input into bytes for a DOS-style program along three independent paths
 * that share no state. DosCodes starts from the symbol the layout gives and the modifiers, trying
 * fixed keys, cursor keys, function keys, Alt+= and Ctrl+letter in that order. PcScanCode starts
 * from the key's physical place, so the layout does not affect it. TextToCp866 handles typed
 * characters, which is why DosCodes returns nothing for an ordinary printable key.
 */
#include "platform/sdl/sdl_keys.h"

#include "platform/machine/keyboard.h"
#include "platform/machine/runtime.h"
#include "platform/machine/scan_codes.h"

namespace {
// Second bytes of two-byte codes. The three F1 values are bases of runs of ten: Shift+F1 to
// Shift+F10 are 84 to 93, Ctrl 94 to 103, Alt 104 to 113.
constexpr uint8_t kShiftF1 = 84, kCtrlF1 = 94, kAltF1 = 104, kF11 = 133, kF12 = 134;
constexpr uint8_t kCtrlHome = 119, kCtrlEnd = 117, kCtrlPgUp = 132, kCtrlPgDn = 118;
constexpr uint8_t kCtrlUp = 141, kCtrlDown = 145, kCtrlIns = 146, kCtrlDel = 147;

// The second byte of a cursor key's code, without and with Ctrl.
struct Extended {
  uint8_t plain, ctrl;
};

// Cursor keys, gray or on the keypad with Num Lock off.
bool CursorKey(SDL_Keycode key, bool numLock, Extended &out) {
  switch (key) {
  case SDLK_UP: out = {kUp, kCtrlUp}; return true;
  case SDLK_DOWN: out = {kDown, kCtrlDown}; return true;
  case SDLK_LEFT: out = {kLeft, kCtrlLeft}; return true;
  case SDLK_RIGHT: out = {kRight, kCtrlRight}; return true;
  case SDLK_HOME: out = {kHome, kCtrlHome}; return true;
  case SDLK_END: out = {kEnd, kCtrlEnd}; return true;
  case SDLK_PAGEUP: out = {kPgUp, kCtrlPgUp}; return true;
  case SDLK_PAGEDOWN: out = {kPgDn, kCtrlPgDn}; return true;
  case SDLK_INSERT: out = {kIns, kCtrlIns}; return true;
  case SDLK_DELETE: out = {kDel, kCtrlDel}; return true;
  default: break;
  }
  // With Num Lock on, keypad digits are refused here, so they can only arrive as text. With it
  // off, each maps to its gray twin, which the first switch always matches, so the recursion is
  // one level deep.
  if (numLock) return false;
  switch (key) {
  case SDLK_KP_8: return CursorKey(SDLK_UP, true, out);
  case SDLK_KP_2: return CursorKey(SDLK_DOWN, true, out);
  case SDLK_KP_4: return CursorKey(SDLK_LEFT, true, out);
  case SDLK_KP_6: return CursorKey(SDLK_RIGHT, true, out);
  case SDLK_KP_7: return CursorKey(SDLK_HOME, true, out);
  case SDLK_KP_1: return CursorKey(SDLK_END, true, out);
  case SDLK_KP_9: return CursorKey(SDLK_PAGEUP, true, out);
  case SDLK_KP_3: return CursorKey(SDLK_PAGEDOWN, true, out);
  case SDLK_KP_0: return CursorKey(SDLK_INSERT, true, out);
  case SDLK_KP_PERIOD: return CursorKey(SDLK_DELETE, true, out);
  default: return false;
  }
}

// F1..F12 with their Shift, Ctrl and Alt codes; 0 for other keys.
uint8_t FunctionKey(SDL_Keycode key, bool shift, bool ctrl, bool alt) {
  // F11 and F12 come first because their codes do not continue the run of ten; the modifiers do
  // not change them.
  if (key == SDLK_F11) return kF11;
  if (key == SDLK_F12) return kF12;
  if (key < SDLK_F1 || key > SDLK_F10) return 0;
  uint8_t n = static_cast<uint8_t>(key - SDLK_F1);
  // Alt wins over Ctrl and Ctrl over Shift: Ctrl+Shift+F3 has n = 2 and gives 94 + 2 = 96.
  if (alt) return kAltF1 + n;
  if (ctrl) return kCtrlF1 + n;
  if (shift) return kShiftF1 + n;
  return kF1 + n;
}

// Ctrl+letter by the letter the layout gives, else by the key's place (non-Latin layouts).
uint8_t CtrlLetter(const SDL_Keysym &k) {
  // Ctrl+A gives 1 and Ctrl+Z gives 26.
  if (k.sym >= SDLK_a && k.sym <= SDLK_z) return static_cast<uint8_t>(k.sym - SDLK_a + 1);
  // An ASCII symbol that is no letter gets no code, even on a key where a US keyboard has a
  // letter. The place counts only for symbols from 0x80 up: a Cyrillic letter on the US C key
  // gives 3.
  if (k.sym < 0x80 || k.scancode < SDL_SCANCODE_A || k.scancode > SDL_SCANCODE_Z) return 0;
  return static_cast<uint8_t>(k.scancode - SDL_SCANCODE_A + 1);
}
} // namespace

// Compared by place, so no layout can move the key; modifiers are not looked at.
bool IsScreenshotKey(const SDL_Keysym &key) {
  return key.scancode == SDL_SCANCODE_PRINTSCREEN;
}

bool IsFullScreenKey(const SDL_Keysym &key) {
  return key.scancode == SDL_SCANCODE_F11;
}

std::vector<uint8_t> DosCodes(const SDL_Keysym &k) {
  // Each mask covers the left and the right key, so right Alt counts as Alt.
  bool shift = k.mod & KMOD_SHIFT, ctrl = k.mod & KMOD_CTRL, alt = k.mod & KMOD_ALT;
  // These keys give one byte whatever the modifiers: Shift+Tab is still 9.
  switch (k.sym) {
  case SDLK_RETURN:
  case SDLK_KP_ENTER: return {13};
  case SDLK_ESCAPE: return {27};
  case SDLK_BACKSPACE: return {8};
  case SDLK_TAB: return {9};
  default: break;
  }
  Extended e;
  // The leading 0 marks a two-byte code. Only Ctrl selects the other value, so Ctrl+Up gives 0,
  // 141 while Shift+Up gives the same as Up.
  if (CursorKey(k.sym, k.mod & KMOD_NUM, e)) return {0, ctrl ? e.ctrl : e.plain};
  if (uint8_t f = FunctionKey(k.sym, shift, ctrl, alt)) return {0, f};
  if (alt && !ctrl && k.sym == SDLK_EQUALS) return {0, kAltEq};
  // Alt must be up, so that characters typed with Ctrl+Alt held, as AltGr is reported on some
  // systems, do not turn into control codes.
  if (ctrl && !alt)
    if (uint8_t c = CtrlLetter(k)) return {c};
  return {};
}

// The make code by physical place, 0 for a key not listed. Left and right Ctrl or Alt share a
// code, as do Enter and keypad Enter, because the prefix of extended keys is not reported.
static uint8_t MakeCode(SDL_Scancode sc) {
  // The keys that type a character have the code of the character's key on a US keyboard.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return AsciiScanCode(static_cast<unsigned char>('a' + (sc - SDL_SCANCODE_A)));
  // SDL numbers the digit keys 1 to 9 and then 0, so the string follows that order: the 0 key has
  // offset 9.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0)
    return AsciiScanCode(static_cast<unsigned char>("1234567890"[sc - SDL_SCANCODE_1]));
  // Only F1 to F10 have consecutive set-1 codes; F11 and F12 are cases below.
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10)
    return static_cast<uint8_t>(ScanF1 + (sc - SDL_SCANCODE_F1));
  switch (sc) {
  case SDL_SCANCODE_RETURN:
  case SDL_SCANCODE_KP_ENTER: return ScanEnter;
  case SDL_SCANCODE_ESCAPE: return ScanEsc;
  case SDL_SCANCODE_BACKSPACE: return ScanBksp;
  case SDL_SCANCODE_TAB: return ScanTab;
  case SDL_SCANCODE_SPACE: return ScanSpace;
  case SDL_SCANCODE_MINUS: return AsciiScanCode('-');
  case SDL_SCANCODE_EQUALS: return ScanEquals;
  case SDL_SCANCODE_LEFTBRACKET: return AsciiScanCode('[');
  case SDL_SCANCODE_RIGHTBRACKET: return AsciiScanCode(']');
  case SDL_SCANCODE_BACKSLASH:
  case SDL_SCANCODE_NONUSHASH: return ScanBackslash;
  case SDL_SCANCODE_SEMICOLON: return AsciiScanCode(';');
  case SDL_SCANCODE_APOSTROPHE: return AsciiScanCode('\'');
  case SDL_SCANCODE_GRAVE: return AsciiScanCode('`');
  case SDL_SCANCODE_COMMA: return AsciiScanCode(',');
  case SDL_SCANCODE_PERIOD: return AsciiScanCode('.');
  case SDL_SCANCODE_SLASH:
  case SDL_SCANCODE_KP_DIVIDE: return AsciiScanCode('/');
  case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
  case SDL_SCANCODE_CAPSLOCK: return 0x3A;
  case SDL_SCANCODE_F11: return 0x57;
  case SDL_SCANCODE_F12: return 0x58;
  case SDL_SCANCODE_PRINTSCREEN:
  case SDL_SCANCODE_KP_MULTIPLY: return 0x37;
  case SDL_SCANCODE_SCROLLLOCK: return 0x46;
  case SDL_SCANCODE_NUMLOCKCLEAR: return 0x45;
  // Keypad keys keep these codes whatever Num Lock says, unlike in DosCodes.
  case SDL_SCANCODE_INSERT:
  case SDL_SCANCODE_KP_0: return ScanIns;
  case SDL_SCANCODE_DELETE:
  case SDL_SCANCODE_KP_PERIOD: return ScanDel;
  case SDL_SCANCODE_HOME:
  case SDL_SCANCODE_KP_7: return ScanHome;
  case SDL_SCANCODE_END:
  case SDL_SCANCODE_KP_1: return ScanEnd;
  case SDL_SCANCODE_PAGEUP:
  case SDL_SCANCODE_KP_9: return ScanPgUp;
  case SDL_SCANCODE_PAGEDOWN:
  case SDL_SCANCODE_KP_3: return ScanPgDn;
  case SDL_SCANCODE_UP:
  case SDL_SCANCODE_KP_8: return ScanUp;
  case SDL_SCANCODE_DOWN:
  case SDL_SCANCODE_KP_2: return ScanDown;
  case SDL_SCANCODE_LEFT:
  case SDL_SCANCODE_KP_4: return ScanLeft;
  case SDL_SCANCODE_RIGHT:
  case SDL_SCANCODE_KP_6: return ScanRight;
  case SDL_SCANCODE_KP_5: return 0x4C;
  case SDL_SCANCODE_KP_MINUS: return 0x4A;
  case SDL_SCANCODE_KP_PLUS: return 0x4E;
  case SDL_SCANCODE_LCTRL:
  case SDL_SCANCODE_RCTRL: return 0x1D;
  case SDL_SCANCODE_LSHIFT: return 0x2A;
  case SDL_SCANCODE_RSHIFT: return 0x36;
  case SDL_SCANCODE_LALT:
  case SDL_SCANCODE_RALT: return 0x38;
  case SDL_SCANCODE_LGUI: return 0x5B;
  case SDL_SCANCODE_RGUI: return 0x5C;
  default: return 0;
  }
}

uint8_t PcScanCode(SDL_Scancode sc, bool released) {
  uint8_t make = MakeCode(sc);
  // The test of make keeps a key without a code at 0 on release too, instead of 0x80. Caps Lock
  // gives 0x3A when pressed and 0xBA when released.
  return make && released ? BreakCode(make) : make;
}

std::vector<uint8_t> TextToCp866(const std::string &utf8) {
  std::vector<uint8_t> codes;
  // The loop has no step of its own: NextCodePoint has to move i forward.
  for (size_t i = 0; i < utf8.size();) {
    int code = CodePointToCp866(NextCodePoint(utf8, i));
    // A negative code means CP866 has no such character, so the result can be shorter than the
    // text, or empty.
    if (code >= 0) codes.push_back(static_cast<uint8_t>(code));
  }
  return codes;
}
