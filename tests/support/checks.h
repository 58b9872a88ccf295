// What the suites look at on the screen and in the log: the whole framebuffer, pixel regions
// and the tones.
#pragma once
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graph/graph.h"
#include "support/support.h"

inline std::vector<uint8_t> Pixels() {
  const uint8_t *fb = FrameBuffer();
  return std::vector<uint8_t>(fb, fb + ScreenWidth * ScreenHeight);
}

inline std::vector<uint8_t> Region(int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> pixels;
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++) pixels.push_back(static_cast<uint8_t>(GetPixel(x, y)));
  return pixels;
}

// How many pixels of the rectangle have colour c.
inline int CountColour(int x1, int y1, int x2, int y2, int c) {
  int n = 0;
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++) n += GetPixel(x, y) == c;
  return n;
}

inline int Area(int x1, int y1, int x2, int y2) {
  return (x2 - x1 + 1) * (y2 - y1 + 1);
}

struct ToneEvent {
  double ms;
  std::string what; // "tone HZ" or "silence"
  bool operator==(const ToneEvent &) const = default;
};

// The tone and silence lines of the log, in order.
inline std::vector<ToneEvent> ToneLog() {
  std::vector<ToneEvent> events;
  std::istringstream in(LogText());
  std::string line;
  while (std::getline(in, line)) {
    size_t gap = line.find(' ');
    if (gap == std::string::npos) continue;
    std::string what = line.substr(gap + 1);
    if (what.rfind("tone ", 0) == 0 || what == "silence")
      events.push_back({std::stod(line.substr(0, gap)), what});
  }
  return events;
}

// The tone log with its times counted from the first event.
inline std::vector<ToneEvent> RelativeToneLog() {
  std::vector<ToneEvent> events = ToneLog();
  double start = events.empty() ? 0 : events.front().ms;
  for (ToneEvent &e : events) e.ms -= start;
  return events;
}

// What a run of beeps, given as (hz, ms) pairs, leaves in RelativeToneLog.
inline std::vector<ToneEvent> BeepSequence(const std::vector<std::pair<int, int>> &tones) {
  std::vector<ToneEvent> out;
  double t = 0;
  for (auto [hz, ms] : tones) {
    out.push_back({t, "tone " + std::to_string(hz)});
    t += ms;
    out.push_back({t, "silence"});
  }
  return out;
}

inline std::ostream &operator<<(std::ostream &os, const ToneEvent &e) {
  return os << e.ms << " " << e.what;
}

// The tones of the log in order, each as "tone HZ".
inline std::vector<std::string> Tones() {
  std::vector<std::string> tones;
  for (const ToneEvent &e : ToneLog())
    if (e.what != "silence") tones.push_back(e.what);
  return tones;
}
