// The worksheet's operations on the points of the plot range, with the progress bar.
#pragma once

#include "state/state.h"

// The worksheet's items, in the order of its menu.
enum WorksheetItem {
  AddToY = 1,
  MultiplyY,
  AddToX,
  MultiplyX,
  Derivative,
  Smoothing,
  Autocorrelation,
  SubtractColumns,
  AddColumns,
  ForwardFFT,
  InverseFFT,
  ExchangeColumns,
  UndoAll,
  ReturnItem
};

// The largest smoothing half-width the editor takes; the window holds twice as many points.
constexpr int MaxHalfWidth = 64;

// One operation: the item, its constant C, its half-width n, and for the autocorrelation the
// sum of squares of the centred column.
struct WorksheetStep {
  int item = 0;
  double C = 0;
  int n = 1;
  double S = 0;
};

// Centres M of the range on the middle of its extremes, clears Y and makes X the lag;
// returns the sum of squares of the centred M.
double CentreForCorrelation();
// Puts Nachalo into the first abscissa of the range and clears the zero level.
void PrepareUndo();
// Applies the step to every point of the range, drawing the progress bar as it goes; the
// number of points where it has no defined result (a one-point window, equal abscissae, a
// constant curve), which keep their values.
int ApplyToRange(const WorksheetStep &step);

// The columns, the range and the zero level as an operation finds them.
struct WorksheetData {
  decltype(ProgramState::c) c;
  Arr m;
  int beginplot, endplot, i__;
  double MinZeroo;
};
WorksheetData KeepData();
void PutBack(const WorksheetData &kept);
// Whether Y, M or X now hold a value that is not finite (an abscissa beyond the single
// range among them) where kept held a finite one.
bool LeftTheNumbers(const WorksheetData &kept);
