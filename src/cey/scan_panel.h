// The curve procedure: with mode 1 the curve view of the data in memory, otherwise the scan
// panel with its measurement.
#pragma once

void CeyProc(int mode);
