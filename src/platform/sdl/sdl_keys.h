// The PC keyboard as SDL reports it: DOS key codes and PC set-1 scan codes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>

// Whether the key is the screenshot key (PrintScreen), which the platform takes before the
// program: it gives no DOS code and no scan event, as the key of a PC reaches no program.
bool IsScreenshotKey(const SDL_Keysym &key);
// Whether the key is the one that toggles full screen (F11), which the window takes in the
// same way, with or without Shift, Ctrl or Alt.
bool IsFullScreenKey(const SDL_Keysym &key);
// The DOS codes of a key press that does not arrive as text (Enter, Esc, arrows, function
// keys, Ctrl+letter, Alt+=); empty for keys that type text or mean nothing to DOS.
std::vector<uint8_t> DosCodes(const SDL_Keysym &key);
// The PC set-1 make code of a key (the last byte for extended keys), or its break code
// (make | 0x80) when released; 0 when the key has none.
uint8_t PcScanCode(SDL_Scancode sc, bool released);
// The CP866 codes of UTF-8 text; characters that CP866 lacks are dropped.
std::vector<uint8_t> TextToCp866(const std::string &utf8);
