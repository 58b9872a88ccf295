// The simulated converter board behind "--port sim": a 12-bit DAC loaded through the data
// and control registers, and an ADC that sees one noise-free line at DAC code 195 (and its
// mirror at 3900), read back a nibble at a time on status bits 3 to 6.
#pragma once
#include <cstdint>

// The ADC code the board converts at DAC value dac.
int SimBoardCode(int dac);
// The DAC value the board holds now.
int SimBoardDac();

// A fresh board: DAC 0, no conversion under way.
void SimBoardReset(int conversionUs);
void SimBoardWriteData(uint8_t value);
void SimBoardWriteControl(uint8_t value);
// While a conversion runs the status reads 0x07 (bit 7 low); once done 0x87 | nibble << 3.
uint8_t SimBoardStatus();
