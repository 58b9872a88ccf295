// ionvista-escp2png: renders what was sent to the dot-matrix printer (a capture of LPT1) into a
// black-on-white PNG, one pixel per dot at 120 x 216 dots per inch, so that a hard copy can be
// looked at without a printer.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/graph/graph.h"

namespace {

constexpr uint8_t Esc = 27, Lf = 10;
constexpr int DefaultSpacing = 36; // 1/6 inch, in 1/216-inch dot rows
constexpr int PinPitch = 3;        // the 8 pins are 1/72 inch apart
// The paper this tool renders onto: wider than any carriage, almost a metre of fan-fold long
// and as large as the project's PNG reader takes, so that no capture asks for more memory.
constexpr int MaxWidth = 8192, MaxHeight = 8192;
constexpr uint8_t Black = 0, White = 15; // palette indices of the PNG writer
// 120 x 216 dots per inch in the PNG's unit, dots per metre, rounded.
constexpr int DotsPerMetreAcross = 4724, DotsPerMetreDown = 8504;

const char Usage[] =
    "usage: ionvista-escp2png CAPTURE OUT.png\n"
    "Renders a printer capture (what ionvista --printer PATH wrote) into a black-on-white PNG,\n"
    "one pixel per dot at 120 x 216 dots per inch; the PNG records that resolution\n"
    "(4724 x 8504 pixels per metre), so that a viewer shows the paper's proportions.\n"
    "It reads the 9-pin bit-image commands:\n"
    "  ESC L nL nH  a bit image of nL + 256 nH columns, one byte of 8 pins per column\n"
    "  ESC 3 n      line spacing n/216 inch\n"
    "  ESC 2        line spacing 1/6 inch (the spacing at the start)\n"
    "  LF           feeds the paper by the line spacing and returns to the left edge\n"
    "Any other byte is reported once on standard error and skipped.\n"
    "The paper holds 8192 x 8192 dots; dots beyond it are reported and not drawn.\n"
    "exit codes: 0 rendered, 1 unreadable capture or unwritable PNG, 2 bad arguments\n"
    "More in man ionvista-escp2png.\n";

// A bit-image column with at least one pin: where the top pin struck and which pins did.
struct Column {
  int x, y;
  uint8_t pins;
};

struct Printout {
  std::vector<Column> columns;
  int width = 0, height = 0; // what the head and the paper feed reached
  bool clipped = false;      // dots that fell off the paper
  std::vector<std::string> notes;
};

struct Head {
  int x = 0, y = 0, spacing = DefaultSpacing;
};

std::string Hex(uint8_t b) {
  char s[8];
  std::snprintf(s, sizeof s, "0x%02x", b);
  return s;
}

void Strike(Printout &out, int x, int y, uint8_t pins) {
  if (x >= MaxWidth) {
    out.clipped = true;
    return;
  }
  out.columns.push_back({x, y, pins});
  for (int b = 0; b < 8; b++) {
    if (!(pins & (0x80 >> b))) continue;
    const int row = y + PinPitch * b;
    if (row < MaxHeight) {
      out.height = std::max(out.height, row + 1);
    } else {
      out.clipped = true;
    }
  }
}

// ESC L at s[at]: the bit image's columns from the head onwards; the offset after it.
size_t BitImage(const std::string &s, size_t at, Head &head, Printout &out) {
  if (at + 4 > s.size()) {
    out.notes.push_back("ESC L at offset " + std::to_string(at) +
                        " lacks its column count: the capture ends");
    return s.size();
  }
  const size_t announced = uint8_t(s[at + 2]) + 256 * size_t(uint8_t(s[at + 3]));
  const size_t first = at + 4, present = std::min(announced, s.size() - first);
  if (present < announced)
    out.notes.push_back("ESC L at offset " + std::to_string(at) + " announces " +
                        std::to_string(announced) + " columns, the capture ends after " +
                        std::to_string(present));
  for (size_t c = 0; c < present; c++) {
    const uint8_t pins = uint8_t(s[first + c]);
    if (pins) Strike(out, head.x + int(std::min<size_t>(c, MaxWidth)), head.y, pins);
  }
  head.x = int(std::min<size_t>(head.x + present, MaxWidth));
  out.width = std::max(out.width, head.x);
  return first + present;
}

// Bytes the printer would not understand: each code once, with how often it came.
struct Skipped {
  size_t first, count;
};

void Interpret(const std::string &s, Printout &out) {
  Head head;
  std::map<std::string, Skipped> skipped;
  auto skip = [&](const std::string &code, size_t at) {
    skipped.try_emplace(code, Skipped{at, 0}).first->second.count++;
  };
  size_t i = 0;
  while (i < s.size()) {
    const uint8_t b = uint8_t(s[i]);
    const uint8_t command = i + 1 < s.size() ? uint8_t(s[i + 1]) : 0;
    if (b == Lf) {
      head.x = 0;
      head.y = std::min(head.y + head.spacing, MaxHeight);
      i++;
    } else if (b != Esc) {
      skip("byte " + Hex(b), i);
      i++;
    } else if (i + 1 == s.size() || (command == '3' && i + 2 == s.size())) {
      out.notes.push_back("the command at offset " + std::to_string(i) +
                          " is cut short: the capture ends");
      i = s.size();
    } else if (command == 'L') {
      i = BitImage(s, i, head, out);
    } else if (command == '3') {
      head.spacing = uint8_t(s[i + 2]);
      i += 3;
    } else if (command == 2) {
      head.spacing = DefaultSpacing;
      i += 2;
    } else {
      skip("command ESC " + Hex(command), i);
      i += 2;
    }
    out.height = std::max(out.height, head.y);
  }
  for (const auto &[code, at] : skipped)
    out.notes.push_back(code + " skipped " + std::to_string(at.count) +
                        " time(s), first at offset " + std::to_string(at.first));
  if (out.clipped)
    out.notes.push_back("dots beyond " + std::to_string(MaxWidth) + " x " +
                        std::to_string(MaxHeight) + " are not drawn");
}

std::vector<uint8_t> Paint(const Printout &out, int w, int h) {
  std::vector<uint8_t> pixels(size_t(w) * h, White);
  for (const Column &c : out.columns)
    for (int b = 0; b < 8; b++) {
      const int row = c.y + PinPitch * b;
      if ((c.pins & (0x80 >> b)) && row < h) pixels[size_t(row) * w + c.x] = Black;
    }
  return pixels;
}

bool ReadCapture(const char *path, std::string &bytes) {
  FILE *f = std::fopen(path, "rb");
  if (!f) return false;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

} // namespace

int main(int argc, char **argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(Usage, stdout);
    return 0;
  }
  if (argc != 3 || argv[1][0] == '-' || argv[2][0] == '-') {
    std::fprintf(stderr, "ionvista-escp2png: expected CAPTURE OUT.png (see --help)\n");
    return 2;
  }
  std::string bytes;
  if (!ReadCapture(argv[1], bytes)) {
    std::fprintf(stderr, "ionvista-escp2png: cannot read the capture %s\n", argv[1]);
    return 1;
  }
  Printout out;
  Interpret(bytes, out);
  for (const std::string &note : out.notes)
    std::fprintf(stderr, "ionvista-escp2png: %s\n", note.c_str());
  const int w = std::max(out.width, 1), h = std::max(out.height, 1);
  if (!WritePng(argv[2], Paint(out, w, h).data(), w, h, DotsPerMetreAcross, DotsPerMetreDown)) {
    std::fprintf(stderr, "ionvista-escp2png: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
