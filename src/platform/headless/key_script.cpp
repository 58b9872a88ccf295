/*
 * Turns the text of a key script into tokens in one pass from left to right. ParseKeyScript passes
 * over white space and # comments, hands quoted text to Character one code at a time, and
 * otherwise cuts a word at the next white space and tries it as a command, as PrtSc, as a named
 * key and as a function key, in that order. The first thing it cannot read ends the parse with an
 * error, and the tokens found before it stay in out.
 */
#include "platform/headless/key_script.h"

#include <algorithm>
#include <cctype>

#include "platform/machine/keyboard.h"
#include "platform/machine/runtime.h"
#include "platform/machine/scan_codes.h"

namespace {
struct NamedKey {
  const char *name;
  // A non-zero first is the key's only code; with first 0 the key is extended and sends 0, then
  // second.
  uint8_t first, second, scan;
};

const NamedKey kNamed[] = {
    {"Enter", 13, 0, ScanEnter},
    {"Esc", 27, 0, ScanEsc},
    {"Space", 32, 0, ScanSpace},
    {"Bksp", 8, 0, ScanBksp},
    {"Tab", 9, 0, ScanTab},
    {"Up", 0, kUp, ScanUp},
    {"Down", 0, kDown, ScanDown},
    {"Left", 0, kLeft, ScanLeft},
    {"Right", 0, kRight, ScanRight},
    {"Home", 0, kHome, ScanHome},
    {"End", 0, kEnd, ScanEnd},
    {"PgUp", 0, kPgUp, ScanPgUp},
    {"PgDn", 0, kPgDn, ScanPgDn},
    {"Ins", 0, kIns, ScanIns},
    {"Del", 0, kDel, ScanDel},
    {"CtrlLeft", 0, kCtrlLeft, ScanLeft},
    {"CtrlRight", 0, kCtrlRight, ScanRight},
    {"AltEq", 0, kAltEq, ScanEquals},
};

// Russian letters sit on the same keys as these Latin ones.
uint8_t CyrillicScan(const std::string &cp) {
  // After conversion each letter is one byte, so a position in ru or up is also the position in
  // latin, and the strings must keep the same order. For example, ф is at index 12, which is the a
  // of latin.
  static const std::string ru = cp866("йцукенгшщзхъфывапролджэячсмитьбюё");
  static const std::string up = cp866("ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ");
  static const char *latin = "qwertyuiop[]asdfghjkl;'zxcvbnm,.`";
  size_t k = ru.find(cp[0]);
  if (k == std::string::npos) k = up.find(cp[0]);
  // A code found in neither alphabet gets scan code 0.
  return k == std::string::npos ? 0 : AsciiScanCode(static_cast<unsigned char>(latin[k]));
}

ScriptToken Character(unsigned char code) {
  ScriptToken t;
  t.codes = {code};
  std::string one(1, static_cast<char>(code));
  t.scan = code < 0x80 ? AsciiScanCode(code) : CyrillicScan(one);
  t.name = utf8(one);
  return t;
}
} // namespace

bool ParseKeyScript(const std::string &text, std::vector<ScriptToken> &out, std::string &error) {
  size_t i = 0;
  int line = 1;
  auto fail = [&](const std::string &why) {
    error = "key script line " + std::to_string(line) + ": " + why;
    return false;
  };
  while (i < text.size()) {
    char ch = text[i];
    if (ch == '\n') {
      // Tested before the general white space check, which would skip the line break without
      // counting it for the error messages.
      line++, i++;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(ch))) {
      i++;
      continue;
    }
    if (ch == '#') {
      while (i < text.size() && text[i] != '\n') i++;
      continue;
    }
    if (ch == '"') {
      size_t end = text.find('"', i + 1);
      if (end == std::string::npos) return fail("unterminated text");
      const std::string typed = text.substr(i + 1, end - i - 1);
      // A key of code 0 alone would take the next key's code for an extended one.
      if (typed.find('\0') != std::string::npos) return fail("text holds a NUL character");
      // Conversion comes first, so that a letter of several UTF-8 bytes becomes one key and not
      // several.
      for (unsigned char code : cp866(typed)) out.push_back(Character(code));
      // Quoted text may run over several lines; its line breaks are typed as keys and still have
      // to be counted here.
      line += static_cast<int>(std::count(typed.begin(), typed.end(), '\n'));
      i = end + 1;
      continue;
    }
    size_t end = i;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) end++;
    std::string word = text.substr(i, end - i);
    i = end;
    // Only blanks and tabs are skipped before the argument, so it must stand on the same line as
    // its command.
    if (word == "wait" || word == "after" || word == "snap") {
      while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) i++;
      size_t argEnd = i;
      while (argEnd < text.size() && !std::isspace(static_cast<unsigned char>(text[argEnd])))
        argEnd++;
      std::string arg = text.substr(i, argEnd - i);
      i = argEnd;
      ScriptToken t;
      if (word == "snap") {
        // The name becomes part of a file path, so a slash or a leading dot is refused.
        if (arg.empty() || arg.find('/') != std::string::npos || arg[0] == '.')
          return fail("snap needs a plain name");
        t.kind = ScriptToken::Snap;
        t.name = arg;
      } else {
        int code;
        long ms = ValInt(arg, code);
        if (code != 0 || ms < 0) return fail(word + " needs milliseconds, got '" + arg + "'");
        t.kind = word == "wait" ? ScriptToken::Wait : ScriptToken::After;
        t.ms = ms;
      }
      out.push_back(t);
      continue;
    }
    if (word == "PrtSc") {
      ScriptToken t;
      t.kind = ScriptToken::Shot;
      t.name = word;
      out.push_back(t);
      continue;
    }
    const NamedKey *key = nullptr;
    for (const NamedKey &k : kNamed)
      if (word == k.name) key = &k;
    // F1 to F10 are computed from the number: F3 gives the codes 0 and kF1 + 2 with scan code
    // ScanF1 + 2. A number out of range, as in F11, falls through to the unknown token error.
    if (!key && word.size() >= 2 && word[0] == 'F') {
      int code;
      long n = ValInt(word.substr(1), code);
      if (code == 0 && n >= 1 && n <= 10) {
        ScriptToken t;
        t.codes = {0, static_cast<uint8_t>(kF1 + n - 1)};
        t.scan = static_cast<uint8_t>(ScanF1 + n - 1);
        t.name = word;
        out.push_back(t);
        continue;
      }
    }
    if (!key) return fail("unknown token '" + word + "'");
    ScriptToken t;
    t.codes = key->first ? std::vector<uint8_t>{key->first} : std::vector<uint8_t>{0, key->second};
    t.scan = key->scan;
    t.name = word;
    out.push_back(t);
  }
  return true;
}
