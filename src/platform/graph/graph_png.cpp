// Screens as indexed PNG files with the 16-colour palette, written and read back.
// libpng reports errors by longjmp: every C++ object lives outside the guarded block.
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/internal/graph_internal.h"

namespace {

// Reference files come from this program; a larger picture is not one of them.
constexpr png_uint_32 MaxSide = 8192;

// A failure is reported once by the caller, in its own words: libpng says nothing itself.
[[noreturn]] void QuietError(png_structp png, png_const_charp) {
  // Jumps back to the setjmp of the running reader or writer, which then skips to its cleanup with
  // ok still false.
  png_longjmp(png, 1);
}
void QuietWarning(png_structp, png_const_charp) {}

// The left pixel goes into the high half of the byte: 3, 10, 5 become 0x3A, 0x50, an odd last
// pixel being padded with 0. The row needs (w + 1) / 2 bytes beforehand, as nothing is grown here.
void PackRow(const uint8_t *src, int w, std::vector<uint8_t> &row) {
  for (int x = 0; x < w; x += 2) {
    const uint8_t hi = src[x] & 15, lo = x + 1 < w ? src[x + 1] & 15 : 0;
    row[x / 2] = uint8_t(hi << 4 | lo);
  }
}

struct PerMetre {
  int x, y;
};

bool WriteIndexed(FILE *f, const uint8_t *pixels, int w, int h, PerMetre resolution,
                  std::vector<uint8_t> &row) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A local changed after setjmp has an indeterminate value after a longjmp unless it is volatile.
  // png and info are set before setjmp and not reassigned inside the block, so they can stay
  // plain.
  volatile bool ok = false;
  if (info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 4, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
      // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; each cast keeps only the low
      // eight bits.
      palette[i] = {png_byte(Palette[i] >> 16), png_byte(Palette[i] >> 8), png_byte(Palette[i])};
    }
    png_set_PLTE(png, info, palette, 16);
    // The resolution is optional: unless both values are positive, the file carries none.
    if (resolution.x > 0 && resolution.y > 0)
      png_set_pHYs(png, info, png_uint_32(resolution.x), png_uint_32(resolution.y),
                   PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
      PackRow(pixels + size_t(y) * w, w, row);
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  // Reached after success, after an error jump and when creation failed, so the structs are
  // released on every path.
  png_destroy_write_struct(&png, &info);
  return ok;
}

// The vectors belong to the caller so that an error jump skips no destructor. On failure they may
// be partly filled and must be discarded.
bool ReadIndexed(FILE *f, std::vector<uint8_t> &data, std::vector<png_bytep> &rows, png_uint_32 &w,
                 png_uint_32 &h) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  volatile bool ok = false;
  if (info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    // Must come before png_read_info, which then rejects an oversized header before any pixel
    // memory is allocated.
    png_set_user_limits(png, MaxSide, MaxSide);
    png_read_info(png, info);
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) {
      // Expands 1, 2 and 4-bit indices to one byte each, which is why a row below takes exactly w
      // bytes.
      png_set_packing(png);
      png_read_update_info(png, info);
      w = png_get_image_width(png, info);
      h = png_get_image_height(png, info);
      data.assign(size_t(w) * h, 0);
      rows.resize(h);
      // The row pointers lead into data, so it must not be resized until the image is read.
      for (png_uint_32 y = 0; y < h; ++y) rows[y] = data.data() + size_t(y) * w;
      png_read_image(png, rows.data());
      png_read_end(png, nullptr);
      ok = true;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

} // namespace

// Takes one byte per pixel, rows packed without gaps, and keeps only the low four bits of each.
bool WritePng(const std::string &path, const uint8_t *pixels, int w, int h, int xPerMetre,
              int yPerMetre) {
  if (!pixels || w <= 0 || h <= 0) return false;
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::vector<uint8_t> row((size_t(w) + 1) / 2);
  bool ok = WriteIndexed(f, pixels, w, h, {xPerMetre, yPerMetre}, row);
  // Buffered output may fail only at closing, so that counts as a failed write too; a partial file
  // is then removed.
  if (std::fclose(f) != 0) ok = false;
  if (!ok) std::remove(path.c_str());
  return ok;
}

bool WritePng(const std::string &path) {
  return WritePng(path, FrameBuffer(), ScreenWidth, ScreenHeight);
}

// Gives one palette index per byte, row after row. The outputs are assigned only after a complete
// read, so a failure leaves the caller's values as they were.
bool ReadPng(const std::string &path, std::vector<uint8_t> &pixels, int &w, int &h) {
  FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> data;
  std::vector<png_bytep> rows;
  png_uint_32 pw = 0, ph = 0;
  const bool ok = ReadIndexed(f, data, rows, pw, ph);
  std::fclose(f);
  if (!ok) return false;
  pixels = std::move(data);
  w = int(pw);
  h = int(ph);
  return true;
}
