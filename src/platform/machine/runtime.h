// The language runtime the program was written against: rounding, number formatting and
// parsing, and the one conversion from UTF-8 source literals to code page 866.
#pragma once
#include <cstdint>
#include <string>

// Nearest integer, exact halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
long Round(double x);
// Toward zero.
long Trunc(double x);

// Fixed-point: exactly d decimals, right-aligned in at least w characters, never cut.
std::string FormatFixed(double x, int w, int d);
// Scientific in 23 characters: sign or space, digit, point, 14 digits, E, sign, 4 digits.
std::string FormatSci(double x);
// Integer right-aligned in at least w characters.
std::string FormatInt(long v, int w = 0);
// A date or time part in two digits: 5 -> "05".
std::string LeadingZero(unsigned w);

// Reads a decimal number; leading blanks are skipped. code is 0 on success, otherwise the
// 1-based position of the first character that is not part of a number (value then 0).
double Val(const std::string &text, int &code);
// The same for a whole integer; refuses fractions and values outside 32 bits.
long ValInt(const std::string &text, int &code);

// One code point of UTF-8 text from text[i] on, i moved past it. A malformed sequence (a
// stray continuation byte, a sequence cut short, an overlong form, a surrogate or a value
// beyond U+10FFFF) gives BadCodePoint; decoding goes on at the first byte that did not
// belong to it, so that a bad byte never swallows the characters after it.
constexpr uint32_t BadCodePoint = 0xFFFD;
uint32_t NextCodePoint(const std::string &text, size_t &i);
// UTF-8 literal -> CP866 bytes. Characters outside CP866 and malformed sequences become '?'.
std::string cp866(const char *utf8);
std::string cp866(const std::string &utf8);
// CP866 bytes -> UTF-8, for logs, messages on a terminal and test output.
std::string utf8(const std::string &cp866text);
// One UTF-8 code point -> its CP866 code, or -1 when it has none.
int CodePointToCp866(uint32_t cp);
