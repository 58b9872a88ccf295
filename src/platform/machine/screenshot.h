// The screenshot key: the screen as it stands, saved as a palette PNG in the working
// directory and named after the calendar time. The platform takes the key itself, so the
// program never sees it.
#pragma once
#include <ctime>
#include <string>

// The name of the n-th shot (n >= 1) within the local calendar second t:
// ionvista-YYYYMMDD-HHMMSS.png, and ionvista-YYYYMMDD-HHMMSS-N.png from the second on.
std::string ScreenshotName(std::time_t t, int n);
// Saves the screen under the first such name of this second that no file has, so that no
// file is ever overwritten. A failure is one line on standard error and leaves no partial
// file. Returns the name written, or an empty string.
std::string SaveScreenshot();
