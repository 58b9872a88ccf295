// Key scripts: the keys a headless run types, with waits and screenshots between them.
#pragma once
#include <string>
#include <vector>

struct ScriptToken {
  enum Kind { Key, Wait, Snap } kind = Key;
  std::vector<uint8_t> codes; // Key: the DOS codes
  uint8_t scan = 0;           // Key: the PC make code
  long ms = 0;                // Wait
  std::string name;           // Snap; for a Key, how the script wrote it
};

// Parses a script; false with the reason (and its line) on a token it does not know.
bool ParseKeyScript(const std::string &text, std::vector<ScriptToken> &out, std::string &error);
