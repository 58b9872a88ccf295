// The converter board on the parallel port: its constants and its protocol. Nothing here
// draws or reads the program state; what the protocol needs comes as parameters.
#pragma once
#include <cstdint>

// One DAC code moves the lens by 4 mV.
inline constexpr double VoltsPerCode = 0.004;
// The 12-bit DAC's last code; the inverted polarity counts down from it.
inline constexpr int DacTopCode = 4095;
// A board that never finishes a conversion must not hang the scan: after this much clock
// time the wait gives up.
inline constexpr int64_t ConversionTimeoutUs = 1'000'000;

// The code in the chosen polarity: counted down from DacTopCode when inverted.
inline constexpr int64_t DacPolarity(int64_t code, bool inverted) {
  return inverted ? DacTopCode - code : code;
}
// Loads the two bytes into the DAC's latches; each step waits 1 ms so that they settle.
void LoadDAC(uint8_t low, uint8_t high);
// Loads the low 16 bits of code into the DAC (bits 12-15 reach no latch); 4 ms.
void WriteDAC(int code);
// Sets the DAC to the first code of a range in the chosen polarity.
void InitADC(bool inverted);

enum class ConversionEnd { Done, Failed, Stopped };
struct Conversion {
  ConversionEnd end;
  int code;             // the 12-bit reading when Done, else 0
  int64_t waitedUs = 0; // clock time from the start strobe to the status's done bit
};
// One conversion: Failed when the board does not finish within ConversionTimeoutUs or a
// status byte is not one the board gives; Stopped when stop (if given) says so while the
// board converts. It is asked at every look at the status, so it is a plain function.
Conversion Convert(bool (*stop)());
