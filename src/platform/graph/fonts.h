// The two built-in fonts of the graphics layer, read from the data compiled into the
// program. Internal to the graphics layer.
#pragma once
#include <cstdint>
#include <vector>

extern const unsigned char font_psf8x8[];
extern const unsigned font_psf8x8_size;
extern const unsigned char font_hershey_scripts[];
extern const unsigned font_hershey_scripts_size;
extern const unsigned char font_hershey_cyrillic[];
extern const unsigned font_hershey_cyrillic_size;

// The 8 x 8 font: the eight rows of each CP866 character in turn, bit 7 leftmost; all blank
// when the font is unusable.
const uint8_t *BitmapFont();
inline const uint8_t *BitmapGlyph(uint8_t ch) {
  return BitmapFont() + ch * 8;
}

// Stroked glyphs in font units: x grows to the right, y downwards, the top of the tallest
// glyphs (brackets) at StrokeTop, the cap line at -12, the base line at 9 and the lowest
// descender at StrokeBottom.
constexpr int StrokeTop = -16, StrokeBottom = 21;
struct StrokePoint {
  int x, y;
};
struct StrokeGlyph {
  int left = 0, right = 0; // the side bearings: the advance is right - left
  std::vector<std::vector<StrokePoint>> strokes;
};
// The glyph of a CP866 character in the script font, nullptr when it has none.
const StrokeGlyph *ScriptGlyph(uint8_t ch);
// Parses the script font on first use; false when the compiled-in data yields no glyphs.
bool LoadScriptFont();
