// The curve procedure's side of the converter board: whether it is installed, the code of
// a point, a reading with the operator's Backspace, and the demonstration signal.
#pragma once
#include "board/converter_board.h"

// Asks whether the board is installed; true when the operator says so and the port
// reaches it.
bool InitDevice();

// The DAC code of point p in the polarity chosen by st.Calc.
int DACCode(int p);
// One conversion of the board: the 12-bit reading, or 0 when it fails: the board does not finish
// within ConversionTimeoutUs, or a status byte is not one the board gives. A Backspace abandons the
// point while the first point of the plot range is read, and at any point when a conversion
// fails: abandoned is set, the key stays in the buffer and the result means nothing.
int ReadADC(int point, bool &abandoned);

// One line of the demonstration spectrum at energy x (volts), moved by st.Calibr.x.
double DemoPeak(double centre, double sharpness, double amplitude, double x);
// The demonstration reading of subscan k of point p while the scan runs in direction
// scanDir (+1, -1, or 0 before the first point of a run).
int DemoReading(int p, int k, int scanDir);
