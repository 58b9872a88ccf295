// What happens after every scan: automatic saving, the melody, the screen saver, the stop
// after the required number of scans, the timer and the statistics box.
#pragma once
#include "cey/curve_state.h"

void EndOfScan(CurveState &cs);
int Hz(int octave, int note);
void AlarmProc();
void ScreenSaver();
void Timer(int point, bool start);
void ScanSummary();
