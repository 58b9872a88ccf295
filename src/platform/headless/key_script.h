// Key scripts: the keys a headless run types, with waits and screenshots between them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ScriptToken {
  // Wait: the next key waits for the program's next wait for a key, hidden from polls.
  // After: the next key comes ms after the token began, to polls and waits alike.
  // Shot: the screenshot key (PrtSc), which the platform takes; the program never sees it.
  enum Kind { Key, Wait, After, Snap, Shot } kind = Key;
  std::vector<uint8_t> codes; // Key: the DOS codes
  uint8_t scan = 0;           // Key: the PC make code
  long ms = 0;                // Wait, After
  std::string name;           // Snap; for a Key, how the script wrote it
};

// Parses a script; false with the reason (and its line) on a token it does not know.
bool ParseKeyScript(const std::string &text, std::vector<ScriptToken> &out, std::string &error);
