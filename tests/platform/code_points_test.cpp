// Decoding UTF-8: a malformed sequence is one replacement and never swallows what follows.
#include "platform/machine/runtime.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// In the cases \x41 is 'A' and \x42 'B', written so that no hex escape runs on into them.
std::vector<uint32_t> Decode(const std::string &text) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < text.size();) out.push_back(NextCodePoint(text, i));
  return out;
}

TEST(NextCodePoint, MalformedSequencesGiveOneReplacementEach) {
  const uint32_t Bad = BadCodePoint;
  struct Case {
    const char *what;
    std::string utf8;
    std::vector<uint32_t> cps;
  } cases[] = {
      {"ASCII", "a/", {'a', '/'}},
      {"two bytes", "\xD0\x90", {0x0410}},
      {"three bytes", "\xE2\x82\xAC", {0x20AC}},
      {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
      {"stray continuation byte", "\x80\x41", {Bad, 'A'}},
      {"cut short at the end", "\xD0", {Bad}},
      {"cut short by a letter", "\xE2\x82\x41", {Bad, 'A'}},
      {"cut short by a lead byte", "\xD0\xD0\x90", {Bad, 0x0410}},
      {"overlong slash", "\xC0\xAF", {Bad}},
      {"overlong three bytes", "\xE0\x80\x80", {Bad}},
      {"surrogate", "\xED\xA0\x80", {Bad}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {Bad}},
      {"no such lead byte", "\xF8\x41", {Bad, 'A'}},
  };
  for (const Case &c : cases) EXPECT_EQ(Decode(c.utf8), c.cps) << c.what;
}

TEST(Cp866, BadInputBecomesQuestionMarksAndKeepsTheRest) {
  struct Case {
    std::string utf8, cp;
  } cases[] = {
      {"\xD0\x90\xD1\x8F", "\x80\xEF"}, // Ая
      {"\x80\x41", "?A"},
      {"\xD0", "?"},
      {"\xD0\x41\x42", "?AB"},
      {"\xE2\x82\xAC", "?"}, // the euro sign, which CP866 lacks
  };
  for (const Case &c : cases) EXPECT_EQ(cp866(c.utf8), c.cp) << c.utf8;
}

} // namespace
