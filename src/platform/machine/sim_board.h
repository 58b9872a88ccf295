// The simulated converter board behind "--port sim": a 12-bit DAC loaded through the data
// and control registers, and an ADC that sees one noise-free line at DAC code 195 (and its
// mirror at 3900), read back a nibble at a time on status bits 3 to 6. It can be made to
// fail from a chosen conversion on, so that the acquisition can be tried on a dying board.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// How the board fails once it has started its failing conversion.
enum class SimFault {
  None,
  StuckBusy,  // no conversion completes any more: the status reads 0x07 (bit 7 low)
  NoAnswer,   // the board is gone: writes reach nothing, the status reads PortUnattached
  RandomBits, // every status read is a random byte (a fixed seed: the same bytes every run)
};

// The fault a word of the command line names ("" for none); false when it names none.
bool SimFaultNamed(const std::string &word, SimFault &fault);

// The ADC code the board converts at DAC value dac.
int SimBoardCode(int dac);
// The DAC value the board holds now.
int SimBoardDac();
// The conversions started since the reset (control 8 after 3), the failing ones included.
long SimBoardConversions();

// A test's look at the board: watcher is called with the conversion's number (as
// SimBoardConversions counts it) as each conversion starts; an empty one stops it. It
// outlives SimBoardReset.
void SimBoardWatch(std::function<void(long conversion)> watcher);

// A fresh board: DAC 0, no conversion under way; it fails as fault from its conversion
// number faultFrom on (1 = the first; 0 = already from the reset) and stays failed.
void SimBoardReset(int conversionUs, SimFault fault = SimFault::None, long faultFrom = 1);
void SimBoardWriteData(uint8_t value);
void SimBoardWriteControl(uint8_t value);
// While a conversion runs the status reads 0x07 (bit 7 low); once done 0x87 | nibble << 3.
uint8_t SimBoardStatus();
