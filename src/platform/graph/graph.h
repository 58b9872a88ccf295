// The graphics layer: a 640 x 480 framebuffer of 16 palette colours with the classic
// operations under their classic names. Coordinates are relative to the viewport.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int ScreenWidth = 640, ScreenHeight = 480;

// Write modes (lines and rectangles) and image put modes.
enum { CopyPut = 0, XORPut = 1, OrPut = 2, AndPut = 3, NotPut = 4 };
// Line styles and thicknesses.
enum { SolidLn = 0, DottedLn = 1, CenterLn = 2, DashedLn = 3, UserBitLn = 4 };
enum { NormWidth = 1, ThickWidth = 3 };
// Fill patterns 0..11, 12 user-defined.
enum {
  EmptyFill = 0,
  SolidFill,
  LineFill,
  LtSlashFill,
  SlashFill,
  BkSlashFill,
  LtBkSlashFill,
  HatchFill,
  XHatchFill,
  InterleaveFill,
  WideDotFill,
  CloseDotFill,
  UserFill
};
// Text.
enum { DefaultFont = 0, ScriptFont = 7 };
enum { HorizDir = 0, VertDir = 1 };
enum { LeftText = 0, CenterText = 1, RightText = 2 };
enum { BottomText = 0, TopText = 2 };

struct ViewPortType {
  int x1, y1, x2, y2;
  bool Clip;
};
struct FillSettingsType {
  int Pattern, Color;
};
struct LineSettingsType {
  int LineStyle;
  unsigned Pattern;
  int Thickness;
};
struct TextSettingsType {
  int Font, Direction, CharSize, Horiz, Vert;
};

// A captured screen rectangle: width and height in the first four bytes, then its pixels.
using Image = std::vector<uint8_t>;

void InitGraph();  // resets every setting and clears the screen
void CloseGraph(); // the pixels stay in memory (the last screen is still snapped)
int GetMaxX();
int GetMaxY();

void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
void GetViewSettings(ViewPortType &vp);
void ClearViewPort(); // fills the viewport with the background colour, position to (0, 0)
void ClearDevice();

void SetColor(int c);
int GetColor();
void SetBkColor(int c);
int GetBkColor();
void SetFillStyle(int pattern, int color);
void SetFillPattern(const uint8_t pattern[8], int color);
void GetFillSettings(FillSettingsType &fs);
void SetLineStyle(int style, unsigned pattern, int thickness);
void GetLineSettings(LineSettingsType &ls);
void SetWriteMode(int mode); // CopyPut or XORPut
int GetWriteMode();

void PutPixel(int x, int y, int c); // ignores the write mode
int GetPixel(int x, int y);
void Line(int x1, int y1, int x2, int y2);
void MoveTo(int x, int y);
void LineTo(int x, int y);
void LineRel(int dx, int dy);
int GetX();
int GetY();
void Rectangle(int x1, int y1, int x2, int y2);
void Bar(int x1, int y1, int x2, int y2); // fill pattern, no outline, ignores the write mode
void Circle(int x, int y, int r);
void PieSlice(int x, int y, int startAngle, int endAngle, int r); // filled, outlined

unsigned ImageSize(int x1, int y1, int x2, int y2);
void GetImage(int x1, int y1, int x2, int y2, Image &img);
void PutImage(int x, int y, const Image &img, int mode);

// Text placement. The text box of DefaultFont is TextWidth x 8 * size; that of the script
// font is TextWidth x TextHeight, the cell from the top of the brackets to the lowest
// descender: 26 pixels at size 1, and each size adds half of that (size 2 is 1.5 times
// size 1). VertDir turns the text a quarter counter-clockwise: it reads upwards, the glyph
// tops face left, and the box is TextHeight wide and TextWidth tall. Justification always
// refers to the screen axes: LeftText puts the box's first column at x, CenterText centres
// it (x - width / 2), RightText puts its last column at x; TopText puts its first row at
// y, BottomText its last row. Only the set pixels of a glyph are drawn.
void SetTextStyle(int font, int direction, int size);
void SetTextJustify(int horiz, int vert);
void GetTextSettings(TextSettingsType &ts);
void OutTextXY(int x, int y, const std::string &text); // CP866; ignores the write mode
void OutText(const std::string &text);
int TextWidth(const std::string &text);
int TextHeight(const std::string &text);
// Makes the stroked script font available; returns its number (7), or a negative number.
int RegisterScriptFont();

// For the backends: the indexed pixels, row by row, and whether they changed since the
// last call of TakeFrameChanged.
const uint8_t *FrameBuffer();
bool TakeFrameChanged();
// The rectangles (inclusive, screen coordinates) changed since the last call, at most 16
// (many small changes are merged into one); returns their number and forgets them.
struct DirtyRect {
  int x1, y1, x2, y2;
};
int TakeDirtyRects(DirtyRect out[16]);
// The standard 16-colour VGA palette as 0xRRGGBB.
extern const uint32_t Palette[16];
// Writes the screen as an indexed PNG; false when the file cannot be written.
bool WritePng(const std::string &path);
// With pixels per metre across and down (0: no resolution recorded), for a viewer's proportions.
bool WritePng(const std::string &path, const uint8_t *pixels, int w, int h, int xPerMetre = 0,
              int yPerMetre = 0);
// Reads an indexed PNG back into palette indices.
bool ReadPng(const std::string &path, std::vector<uint8_t> &pixels, int &w, int &h);
