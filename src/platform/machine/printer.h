// LPT1: a raw byte channel to the printer device or a capture file.
#pragma once
#include <cstddef>
#include <cstdint>

// Hands bytes to the printer; returns 0, or an I/O error code when they did not go out.
int LptWrite(const uint8_t *bytes, size_t n);

#include <string>
// path empty: /dev/usb/lp0 or /dev/lp0 when present, else LPT1.PRN in the working directory.
void OpenPrinter(const std::string &path);
void ClosePrinter();
