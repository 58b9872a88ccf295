// One point's acquisition: sub-scans in cycles, the outlier test, the sub-scan box, the
// least-squares option and the accumulator.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "cey/device_port.h"
#include "cey/end_of_scan.h"
#include "cey/scan_loop.h"
#include "cey/subscan_box.h"
#include "grafik/message_windows.h"
#include "numeric/least_squares.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/runtime.h"
#include "platform/machine/scan_codes.h"
#include "platform/machine/sound_time.h"
#include "state/state.h"

namespace {

// The working storage of one point, recreated for every point. Each cycle clears its times,
// readings and sum before it measures; the Reals of its sub-scans are set before they are read.
struct PointWork {
  int n = 1;      // sub-scans per cycle
  int cycles = 1; // cycles per point
  int cyc = 0;
  int t[MaxSubscans + 1];
  int reading[MaxSubscans + 1];
  // 32 bits: 30 sub-scans near full scale do not fit 16.
  int32_t CycleSum[MaxSubscans + 1];
  glndata T, Y;
  double intercept = 0, slope = 0;
};

int CyclesPerPoint() {
  return std::clamp(st.cycle, 1, MaxSubscans);
}

void OutOfRangeWarning() {
  char key;
  if (st.DevicePresent)
    Window_(100, 150, 450, 280, 4, cp866("Сигнал возможно вне доступной области ! "), 30,
            cp866("Настрой БАЛАНС или выбери другую шкалу"), 60, cp866("Выход из программы O'K"),
            90, true, 1, key);
  else
    Window_(100, 150, 450, 280, 4, cp866("Сигнал возможно вне доступной области !"), 30,
            cp866("Настройте БАЛАНС или выберите другую шкалу"), 60,
            cp866("Выход из программы  O'K"), 90, true, 1, key);
}

// Waits and time coordinates of a sub-scan delay near the end of int stay within int.
int Bounded(double ms) {
  return static_cast<int>(std::min<double>(Round(ms), INT_MAX));
}

int SubscanWait(int k) {
  return st.Delay2 >= 0 ? st.Delay2 : Bounded(std::fabs(double(st.Delay2)) / k);
}

int SubscanTime(const PointWork &w, int k) {
  if (st.Delay2 >= 0) return k;
  return Bounded(w.t[k - 1] + std::fabs(double(st.Delay2)) / k);
}

// The point's settling wait: the main delay and the extra time the panel left for the
// first point, added without overflow.
void Settle(CurveState &cs) {
  Delay(static_cast<int>(
      std::clamp<int64_t>(int64_t(st.Delay1) + cs.ExtraDelay, INT32_MIN, INT32_MAX)));
  cs.ExtraDelay = 0;
}

// Clears the cycle; with the board, loads the point's code and lets it settle.
void RestartCycle(CurveState &cs, PointWork &w, int p) {
  std::fill(std::begin(w.t), std::end(w.t), 0);
  std::fill(std::begin(w.reading), std::end(w.reading), 0);
  w.CycleSum[w.cyc] = 0;
  if (!st.DevicePresent) return;
  WriteDAC(DACCode(p));
  Settle(cs);
}

// The sub-scans of one cycle; false when a key abandoned the point.
bool MeasureCycle(CurveState &cs, PointWork &w, int p) {
  for (int k = 1; k <= w.n; k++) {
    if (st.DevicePresent) {
      bool abandoned = false;
      w.reading[k] = ReadADC(p, abandoned);
      if (abandoned) return false;
    } else {
      w.reading[k] = DemoReading(p, k, cs.ScanDir);
    }
    w.t[k] = SubscanTime(w, k);
    if (st.ETS)
      w.CycleSum[w.cyc] += (w.reading[k] - w.reading[1]) * cs.ScanDir;
    else
      w.CycleSum[w.cyc] += w.reading[k];
    w.T[k] = w.t[k];
    w.Y[k] = w.reading[k];
    if (w.Y[k] <= 0) {
      OutOfRangeWarning();
      // Backspace as the answer stops the scan, as it does between points: a dying board
      // may leave no moment outside a warning for it.
      if (KeyOf(LastScanCode(), ScanBksp)) {
        cs.ScanCode = ScanBksp;
        return false;
      }
    }
    if (w.n > 1 && k < w.n) Delay(SubscanWait(k));
  }
  return true;
}

// Steps the DAC ahead of the next point in the direction of the scan.
void LeadStep(const CurveState &cs, int p) {
  if (st.Forward_ == 0 || !st.DevicePresent) return;
  // A lead step near the end of int lies far outside the converter: no load.
  int64_t code =
      DacPolarity(int64_t(p - 1) * st.DACstep + int64_t(cs.ScanDir) * st.Forward_, st.Calc);
  if (code <= 0 || code > DacTopCode) return;
  WriteDAC(static_cast<int>(code));
  Delay(st.Delay3);
}

// Replaces readings that stray from the cycle's mean by more than |dev| per cent; true when
// dev is negative and the cycle must be measured again.
bool RejectOutliers(PointWork &w) {
  double m = double(w.CycleSum[w.cyc]) / w.n;
  double limit = std::abs(st.dev) / 100;
  const int mean = static_cast<int>(Round(m));
  bool again = false;
  for (int k = 1; k <= w.n; k++) {
    // A mean of 0 gives no relative deviation to test; the plain sum is formed all the same.
    if (m == 0 || std::abs(w.reading[k] / m - 1) < limit) continue;
    w.reading[k] = mean;
    if (st.dev < 0) {
      again = true;
      st.freq =
          Hz(-1, static_cast<int>(Trunc(10 * std::abs(std::abs(w.reading[k] / m - 1) - limit))));
    }
  }
  w.CycleSum[w.cyc] = 0;
  for (int k = 1; k <= w.n; k++) {
    w.CycleSum[w.cyc] += w.reading[k];
    w.Y[k] = w.reading[k];
  }
  return again;
}

// The sub-scans of the last cycle against their time coordinates, with the fitted line.
void SubscanWindow(PointWork &w) {
  fit(w.T, w.Y, w.n, w.intercept, w.slope); // the sub-scans' times and readings as Reals
  DrawSubscanBox(w.t, w.reading, w.n, w.intercept, w.slope);
}

// The cycle's value from the straight line through its sub-scans.
void LeastSquares(const CurveState &cs, PointWork &w) {
  fit(w.T, w.Y, w.n, w.intercept, w.slope);
  double tn = w.T[w.n];
  double v = st.ETS ? cs.ScanDir * w.slope * tn : w.intercept + w.slope * tn;
  w.CycleSum[w.cyc] = static_cast<int32_t>(Round(v) * w.n);
}

void Accumulate(int p, const PointWork &w) {
  int32_t total = 0;
  for (int k = 1; k <= w.cycles; k++) total += w.CycleSum[k];
  st.c[p].i = static_cast<int>(Round(double(total) / w.cycles));
  double value = ScanValue(st.c[p].i);
  if (st.OscilloBool) {
    (*st.Ar)[p] = value;
    st.c[p].y = value;
    return;
  }
  (*st.Ar)[p] += value;
  st.c[p].y = ShownOrdinate(p);
}

} // namespace

int SubscansPerPoint() {
  return std::clamp(st.NumberPerPoint, 1, MaxSubscans);
}

double ScanValue(int count) {
  return count / (SubscansPerPoint() * 1024.0);
}

double ShownOrdinate(int p) {
  return (*st.Ar)[p] * st.Scale / ScansCounted();
}

bool ScanPoint(CurveState &cs, int p) {
  PointWork w;
  w.n = SubscansPerPoint();
  w.cycles = CyclesPerPoint();
  while (w.cyc < w.cycles) {
    w.cyc++;
    for (;;) {
      RestartCycle(cs, w, p);
      if (!MeasureCycle(cs, w, p)) return false; // Backspace while it was read: nothing stored
      LeadStep(cs, p);
      if (st.dev == 0 || !RejectOutliers(w)) break;
      if (st.Alarm) Beep(st.freq, 10);
      if (KeyPressed()) break; // a waiting key accepts the corrected readings
    }
    if (w.n > 1 && st.Subscanwin) SubscanWindow(w);
    if (st.LeastSqrBool) LeastSquares(cs, w);
  }
  Accumulate(p, w);
  if (!st.DevicePresent) Settle(cs);
  return true;
}
