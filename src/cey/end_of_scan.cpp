// What follows every completed scan: automatic saving, the melody, the screen saver, the
// stop after the required number of scans, the scan timer and the statistics box.
#include "cey/end_of_scan.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "cey/plot_geometry.h"
#include "files/dat_file.h"
#include "grafik/message_windows.h"
#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/runtime.h"
#include "platform/machine/sound_time.h"
#include "state/state.h"

namespace {

// A count of 0 (possible only through the settings file) means never.
bool EveryNth(int count) {
  return count > 0 && st.ScanNumber % count == 0;
}

int32_t SecondsOfDay() {
  int h, m, s, s100;
  GetTime(h, m, s, s100);
  return h * 3600 + 60 * m + s;
}

// Seconds from the time of day from to the time of day now: a scan that runs past midnight
// still takes the time it took, never a negative one.
long SecondsSince(int32_t from, int32_t now) {
  constexpr long SecondsPerDay = 24 * 3600;
  return ((long(now) - from) % SecondsPerDay + SecondsPerDay) % SecondsPerDay;
}

// The two-digit minutes and seconds of a duration.
std::string Minutes(long seconds) {
  return LeadingZero(static_cast<unsigned>(seconds / 60));
}

std::string Seconds(long seconds) {
  return LeadingZero(static_cast<unsigned>(seconds % 60));
}

// Seconds of the first scan extrapolated from the points measured so far to the whole range.
// The first delay lies in the measured part only: a part measured faster than it (the clock
// counts whole seconds) adds nothing, so that the estimate never falls below e.
long ExpectedSeconds(long e, int point) {
  double share = std::abs(double(st.endplot - st.beginplot) / (point - st.beginplot));
  return e + Round(std::max(e - st.FirstDelay / 1000.0, 0.0) * share);
}

// The noise estimate at point t: the mean of the neighbours within NoiseInt points, t left
// out; none when no neighbour lies in the plot range.
std::optional<double> NeighbourMean(int t, int reach) {
  double sum = 0;
  int count = 0;
  for (int j = std::max(t - reach, st.beginplot); j <= std::min(t + reach, st.endplot); j++) {
    if (j == t) continue;
    sum += (*st.Ar)[j];
    count++;
  }
  if (count == 0) return std::nullopt;
  return sum / count;
}

// The signal-to-noise figure in the box's four places, "--" when it is undefined.
std::string SignalToNoise(double lo) {
  // Neighbours beyond the whole point array add nothing, and the sums of indices stay in int.
  int reach = std::clamp(st.NoiseInt, 1, n__);
  double D = 0, N = 0;
  for (int t = st.beginplot; t <= st.endplot; t += reach) {
    std::optional<double> mean = NeighbourMean(t, reach);
    if (!mean) continue;
    double d = *mean - lo;
    D += d;
    if (d > 0) N += std::pow(1 - ((*st.Ar)[t] - lo) / d, 2);
  }
  if (N == 0 || !(D * D / N > 0)) return "  --";
  return FormatFixed(std::log10(D * D / N), 4, 2);
}

// The half-maximum width: from the first point at or above half to the point after the last
// one found from the right.
double HalfMaximumWidth(double half) {
  double L = 0;
  for (int t = st.beginplot; t <= st.endplot; t++)
    if ((*st.Ar)[t] >= half) {
      L = st.c[t].x;
      break;
    }
  double R;
  int t = st.endplot;
  do {
    R = st.c[t].x;
    t--;
  } while (!((*st.Ar)[t] >= half || t <= st.beginplot));
  return R - L;
}

} // namespace

int Hz(int octave, int note) {
  return static_cast<int>(Round(220 * std::pow(2.0, octave + (note - 10) / 12.0)));
}

void AlarmProc() {
  if (st.musik || st.ScanNumber <= 1) return;
  int octave = 1;
  for (int k = 1; k <= st.ScanNumber; k++) {
    Sound(Hz(octave, k));
    if (k % 7 == 0) octave--;
    Delay(80);
    NoSound();
    Delay(100);
    if (KeyPressed()) break;
  }
  NoSound();
}

void ScreenSaver() {
  if (!EveryNth(st.ScrSave)) return;
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), false);
  ClearViewPort();
  SetPlotViewPort();
}

void Timer(int point, bool start) {
  if (!st.TimerBool) return;
  int32_t now = SecondsOfDay();
  if (start) {
    st.secunda = now;
    if (st.ScanNumber == 0) st.TotalSec = now;
    return;
  }
  long e = SecondsSince(st.secunda, now);
  // The file header keeps the scan's own duration, not the estimate shown after the first.
  st.TimePerScan = (Minutes(e) + "min " + Seconds(e) + "sec").substr(0, 12);
  std::string heading;
  // Nothing measured yet past the first point gives nothing to extrapolate from.
  bool estimate = st.ScanNumber == 1 && !st.Times && point != st.beginplot;
  if (estimate) {
    st.Times = true;
    e = ExpectedSeconds(e, point);
    heading = cp866("Ожидаемое время:");
  } else {
    heading = cp866(" Время скана: ");
    if (st.ScanNumber == 1 && st.Times) st.Times = false;
  }
  long total = SecondsSince(st.TotalSec, now);
  char key;
  Window_(1, 6, 161, 43, 6, heading, 4, Minutes(e) + cp866(" мин ") + Seconds(e) + cp866(" сек"),
          14, cp866("Всего: ") + Minutes(total) + ":" + Seconds(total), 24, false, 1, key);
}

void ScanSummary() {
  if (st.beginplot < 1 || st.endplot > n__ || st.beginplot > st.endplot) return;
  double lo = 1.5e38, hi = -1.5e38;
  for (int t = st.beginplot; t <= st.endplot; t++) {
    lo = std::min(lo, (*st.Ar)[t]);
    hi = std::max(hi, (*st.Ar)[t]);
  }
  double half = (hi + lo) / 2;
  double S = 0;
  int cmin = 32766;
  for (int t = st.beginplot; t <= st.endplot; t++) {
    S += std::abs(st.c[t].i);
    cmin = std::min(cmin, st.c[t].i);
  }
  std::string sn = SignalToNoise(lo);
  if (st.ETS) cmin = 0;
  // A range of one point has no width to divide by.
  double total = S / std::max(st.endplot - st.beginplot, 1) - cmin;
  if (st.ScanNumber == 1) st.Summary0 = total;
  double ratio = st.Summary0 != 0 ? total / st.Summary0 * 100 : 0;
  char key;
  Window_(1, 51, 161, 92, 0, cp866("Общая инт.-сть=") + FormatFixed(total, 4, 0), 3,
          cp866("К 1-му скану:") + FormatFixed(ratio, 4, 1) + "%", 12,
          cp866("Сигнал/Шум=") + sn + " dB ", 22, false, 1, key);
  OutTextXY(6, 83, "FWHM=" + FormatFixed(HalfMaximumWidth(half), 1, 3) + " eV");
}

void EndOfScan(CurveState &cs) {
  if (!st.OscilloBool) st.ScansUnsaved = true;
  const bool autoSave = !st.filename__.empty() && EveryNth(st.AutoSave);
  if (autoSave) Save_(DataHolds());
  cs.ScanDone = true;
  if (st.Alarm) AlarmProc();
  ScreenSaver();
  if (st.ScanNumber == st.Requirement) {
    cs.FinishScan = 1;
    AlarmProc();
  }
  // A named measurement that ends here is kept, whatever the automatic save's interval; a
  // save of this scan that failed has said so already.
  if (cs.FinishScan == 1 && !st.filename__.empty() && !autoSave) Save_(DataHolds());
  Timer(cs.ScanPos, false);
  if (st.TimerBool) ScanSummary();
}
