// The parallel port: byte writes to the data and control registers, byte reads from the
// status register, through the backend chosen on the command line.
#pragma once
#include <cstdint>
#include <string>

void PortOut(uint16_t port, uint8_t value);
uint8_t PortIn(uint16_t port);
// A busy wait of ms milliseconds that never yields and never oversleeps by more than a
// few per cent.
void BusyDelay(int ms);
// Whether the chosen backend reaches a board; when not, why (for the operator).
bool PortAvailable(std::string &why);

// spec: "none", "sim" or "ppdev[:DEVICE]". A ppdev device that cannot be opened is not an
// error here: PortAvailable then says why. false only for a spec that names no backend.
bool OpenPort(const std::string &spec, int simConversionUs, std::string &error);
void ClosePort();
