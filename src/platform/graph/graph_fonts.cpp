// Reading the built-in fonts: the PSF bitmap font and the Hershey stroke fonts (JHF text).
#include <array>
#include <cstring>

#include "platform/graph/fonts.h"

namespace {

constexpr unsigned PsfHeader = 4, PsfGlyphs = 256, PsfRows = 8;

bool PsfUsable() {
  return font_psf8x8_size >= PsfHeader + PsfGlyphs * PsfRows && font_psf8x8[0] == 0x36 &&
         font_psf8x8[1] == 0x04 && font_psf8x8[3] == PsfRows;
}

// A JHF glyph: a 5-character number, a 3-character vertex count, then the vertices as
// pairs of characters (value = character - 'R'), the first pair being the side bearings
// and " R" lifting the pen. Long glyphs may continue on the next line.
class JhfReader {
public:
  JhfReader(const unsigned char *data, unsigned size) : data_(data), size_(size) {}

  bool Next(StrokeGlyph &g) {
    while (pos_ < size_ && (data_[pos_] == '\n' || data_[pos_] == '\r')) ++pos_;
    if (pos_ + 8 > size_) return false;
    int count = 0;
    for (unsigned i = pos_ + 5; i < pos_ + 8; ++i) {
      const unsigned char c = data_[i];
      if (c >= '0' && c <= '9')
        count = count * 10 + (c - '0');
      else if (c != ' ')
        return false;
    }
    pos_ += 8;
    if (count < 1) return false;
    char pair[2];
    if (!Pair(pair)) return false;
    g = StrokeGlyph{};
    g.left = pair[0] - 'R';
    g.right = pair[1] - 'R';
    bool penUp = true;
    for (int v = 1; v < count; ++v) {
      if (!Pair(pair)) return false;
      if (pair[0] == ' ' && pair[1] == 'R') {
        penUp = true;
        continue;
      }
      if (penUp) g.strokes.emplace_back();
      penUp = false;
      g.strokes.back().push_back({pair[0] - 'R', pair[1] - 'R'});
    }
    return true;
  }

private:
  bool Pair(char pair[2]) {
    for (int k = 0; k < 2; ++k) {
      while (pos_ < size_ && (data_[pos_] == '\n' || data_[pos_] == '\r')) ++pos_;
      if (pos_ >= size_) return false;
      pair[k] = char(data_[pos_++]);
    }
    return true;
  }

  const unsigned char *data_;
  unsigned size_;
  unsigned pos_ = 0;
};

// Both files hold the glyphs of the characters 32..127 in order.
constexpr int JhfFirst = 32, JhfCount = 96;
using JhfFont = std::array<StrokeGlyph, JhfCount>;

int ReadJhf(const unsigned char *data, unsigned size, JhfFont &font) {
  JhfReader reader(data, size);
  int n = 0;
  while (n < JhfCount && reader.Next(font[n])) ++n;
  return n;
}

struct ScriptFonts {
  JhfFont latin, cyrillic;
  int latinCount = 0, cyrillicCount = 0;
};

const ScriptFonts &Fonts() {
  static const ScriptFonts fonts = [] {
    ScriptFonts f;
    f.latinCount = ReadJhf(font_hershey_scripts, font_hershey_scripts_size, f.latin);
    f.cyrillicCount = ReadJhf(font_hershey_cyrillic, font_hershey_cyrillic_size, f.cyrillic);
    return f;
  }();
  return fonts;
}

// cyrillic.jhf orders its letters by their Latin look-alikes; this is the character under
// which each CP866 letter is stored there. The file has no Й of its own (its 'I' is a
// second И), no small э (its 'c' is a second Э) and no Ё; they take the nearest glyph.
const char CyrillicCapitals[32] = {
    'A', 'B', 'V', 'G', 'D', '[', 'H', 'Z', 'E', 'I', 'K', 'L', 'M', 'N', 'O', 'P',  // А..П
    'R', 'S', 'T', 'Y', 'F', 'X', '`', 'J', 'Q', 'W', ']', '$', '_', 'C', 'U', '^'}; // Р..Я
const char CyrillicSmall[32] = {
    'a', 'b', 'v', 'g', 'd', '{', 'h', 'z', 'i', 'e', 'k', 'l', 'm', 'n', 'o', 'p',  // а..п
    'r', 's', 't', 'y', 'f', 'x', '%', 'j', 'q', 'w', '|', '&', '~', 'C', 'u', '}'}; // р..я

int CyrillicSlot(uint8_t ch) {
  char c = 0;
  if (ch >= 0x80 && ch <= 0x9F)
    c = CyrillicCapitals[ch - 0x80];
  else if (ch >= 0xA0 && ch <= 0xAF)
    c = CyrillicSmall[ch - 0xA0];
  else if (ch >= 0xE0 && ch <= 0xEF)
    c = CyrillicSmall[ch - 0xE0 + 16];
  else if (ch == 0xF0)
    c = '['; // Ё as Е
  else if (ch == 0xF1)
    c = '{'; // ё as е
  return c ? c - JhfFirst : -1;
}

} // namespace

const uint8_t *BitmapFont() {
  static const uint8_t blank[PsfGlyphs * PsfRows] = {};
  static const uint8_t *const font = PsfUsable() ? font_psf8x8 + PsfHeader : blank;
  return font;
}

bool LoadScriptFont() {
  return Fonts().latinCount > 0;
}

const StrokeGlyph *ScriptGlyph(uint8_t ch) {
  const ScriptFonts &f = Fonts();
  if (ch >= JhfFirst && ch < JhfFirst + f.latinCount) return &f.latin[ch - JhfFirst];
  const int slot = CyrillicSlot(ch);
  if (slot >= 0 && slot < f.cyrillicCount) return &f.cyrillic[slot];
  return nullptr;
}
