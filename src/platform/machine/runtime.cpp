/*
 * Turns numbers into aligned text and back, and converts text between UTF-8 and CP866. The parsers
 * measure the text with NumberLength before the C library converts it, so forms that only strtod
 * knows, such as hex or "inf", are refused. Both code page directions share the table kHigh: utf8
 * indexes it, while CodePointToCp866 searches it. Nothing is remembered between calls.
 */
#include "platform/machine/runtime.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

long Round(double x) {
  // nearbyint follows the current rounding mode, so halves go to even only while the default mode
  // is in force.
  return static_cast<long>(std::nearbyint(x));
}

long Trunc(double x) {
  return static_cast<long>(std::trunc(x));
}

static std::string PadLeft(std::string text, int w) {
  // The size is compared as an int, so a zero or negative w simply pads nothing.
  if (static_cast<int>(text.size()) < w) text.insert(0, w - text.size(), ' ');
  return text;
}

// FormatFixed(-0.004, 8, 2) first gets "-0.00", loses the sign because only zeros and the point
// follow it, and ends as "0.00" after four blanks.
std::string FormatFixed(double x, int w, int d) {
  if (d < 0) d = 0;
  // to_chars writes no terminator, so one byte of the buffer is held back for it.
  char buf[400];
  // to_chars writes what printf's "%.*f" writes at a fraction of its cost (the scan boxes
  // format their numbers at every point); printf takes what does not fit the buffer.
  auto [end, error] = std::to_chars(buf, buf + sizeof buf - 1, x, std::chars_format::fixed, d);
  if (error == std::errc())
    *end = '\0';
  else
    std::snprintf(buf, sizeof buf, "%.*f", d, x);
  // A value that rounds to zero is shown without a sign.
  if (buf[0] == '-' && std::strspn(buf + 1, "0.") == std::strlen(buf + 1))
    std::memmove(buf, buf + 1, std::strlen(buf));
  return PadLeft(buf, w);
}

std::string FormatSci(double x) {
  if (!std::isfinite(x)) return PadLeft(std::isnan(x) ? "Nan" : (x > 0 ? "+Inf" : "-Inf"), 23);
  char buf[64];
  // For -1.5 this gives "-1.50000000000000E+00"; the parts are cut at the E and joined again as
  // "-1.50000000000000E+0000".
  std::snprintf(buf, sizeof buf, "%.14E", x);
  // buf: [-]d.ddddddddddddddE[+-]dd..; widen the exponent to four digits.
  std::string text = buf;
  size_t e = text.find('E');
  std::string mantissa = text.substr(0, e);
  char sign = text[e + 1];
  int exponent = std::atoi(text.c_str() + e + 2);
  char exp[16];
  std::snprintf(exp, sizeof exp, "E%c%04d", sign, exponent);
  // The blank stands where a minus would, so both signs come out equally wide.
  if (mantissa[0] != '-') mantissa.insert(0, 1, ' ');
  return mantissa + exp;
}

std::string FormatInt(long v, int w) {
  return PadLeft(std::to_string(v), w);
}

std::string LeadingZero(unsigned w) {
  std::string digits = std::to_string(w);
  return w < 10 ? "0" + digits : digits;
}

// Length of the number at the start of p (after blanks), 0 when there is none.
static size_t NumberLength(const char *p, bool allowFraction) {
  // digits counts both sides of the point, so "5." and ".5" are numbers but a lone "." or sign is
  // not.
  size_t n = 0, digits = 0;
  if (p[n] == '+' || p[n] == '-') n++;
  while (std::isdigit(static_cast<unsigned char>(p[n]))) n++, digits++;
  if (allowFraction && p[n] == '.') {
    n++;
    while (std::isdigit(static_cast<unsigned char>(p[n]))) n++, digits++;
  }
  if (digits == 0) return 0;
  if (allowFraction && (p[n] == 'e' || p[n] == 'E')) {
    // k looks ahead and n follows only when a digit is found: "2e+5" has length 4, but "2e" has
    // length 1 and its "e" counts as foreign.
    size_t k = n + 1;
    if (p[k] == '+' || p[k] == '-') k++;
    if (std::isdigit(static_cast<unsigned char>(p[k]))) {
      while (std::isdigit(static_cast<unsigned char>(p[k]))) k++;
      n = k;
    }
  }
  return n;
}

static size_t FirstNonBlank(const std::string &text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) i++;
  return i;
}

double Val(const std::string &text, int &code) {
  size_t start = FirstNonBlank(text);
  size_t n = NumberLength(text.c_str() + start, true);
  // The number must reach the end of the text, so a trailing blank is refused too: "12x" gives
  // code 3, and an empty text gives code 1.
  if (n == 0 || start + n != text.size()) {
    code = static_cast<int>(start + n + 1);
    return 0;
  }
  double v = std::strtod(text.c_str() + start, nullptr);
  // The syntax was right but the value overflowed, as with "1e999"; code then points at the
  // number's first character.
  if (!std::isfinite(v)) {
    code = static_cast<int>(start + 1);
    return 0;
  }
  code = 0;
  return v;
}

long ValInt(const std::string &text, int &code) {
  size_t start = FirstNonBlank(text);
  size_t n = NumberLength(text.c_str() + start, false);
  if (n == 0 || start + n != text.size()) {
    code = static_cast<int>(start + n + 1);
    return 0;
  }
  // strtoll sets errno on overflow but never clears it, so an old ERANGE would refuse a good
  // number.
  errno = 0;
  long long v = std::strtoll(text.c_str() + start, nullptr, 10);
  if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
    code = static_cast<int>(start + 1);
    return 0;
  }
  code = 0;
  return static_cast<long>(v);
}

// Code points of CP866 0x80..0xFF.
static const uint16_t kHigh[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433,
    0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0};

int CodePointToCp866(uint32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  // The position in the table is the code less 0x80: U+0410 is found at 0 and gives 0x80.
  for (int k = 0; k < 128; k++)
    if (kHigh[k] == cp) return 0x80 + k;
  return -1;
}

uint32_t NextCodePoint(const std::string &text, size_t &i) {
  static constexpr uint32_t Least[4] = {0, 0x80, 0x800, 0x10000}; // below: an overlong form
  const auto byte = [&text](size_t k) { return static_cast<unsigned char>(text[k]); };
  // The caller must pass i below text.size(); the lead byte is read without a check.
  const unsigned char lead = byte(i++);
  if (lead < 0x80) return lead;
  // Counts the continuation bytes the lead promises; a stray continuation byte or a lead from 0xF8
  // up promises none and is refused.
  const int more = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  if (more == 0) return BadCodePoint;
  // The mask keeps the lead's payload: five, four or three bits for one, two or three further
  // bytes. For D0 90 that is 0x10, then 0x10 << 6 | 0x10 = 0x410.
  uint32_t cp = lead & (0x3F >> more);
  for (int k = 0; k < more; k++, i++) {
    if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return BadCodePoint;
    cp = cp << 6 | (byte(i) & 0x3F);
  }
  if (cp < Least[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return BadCodePoint;
  return cp;
}

std::string cp866(const std::string &utf8text) {
  std::string out;
  // The loop has no step of its own: NextCodePoint moves i by at least one byte, even over a
  // malformed sequence.
  for (size_t i = 0; i < utf8text.size();) {
    int code = CodePointToCp866(NextCodePoint(utf8text, i));
    out += static_cast<char>(code < 0 ? '?' : code);
  }
  return out;
}

std::string cp866(const char *utf8text) {
  return cp866(std::string(utf8text));
}

std::string utf8(const std::string &text) {
  std::string out;
  for (unsigned char ch : text) {
    uint32_t cp = ch < 0x80 ? ch : kHigh[ch - 0x80];
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      // Three bytes are enough, since no entry of kHigh exceeds 0xFFFF.
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}
