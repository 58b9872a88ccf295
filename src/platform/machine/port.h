// The parallel port: byte writes to the data and control registers, byte reads from the
// status register, through the backend chosen on the command line.
#pragma once
#include <cstdint>
#include <string>

// The converter board's registers on the parallel port.
constexpr uint16_t PortData = 0x378;    // written: the DAC's bytes
constexpr uint16_t PortStatus = 0x379;  // read: conversion done (bit 7) and a nibble (bits 3-6)
constexpr uint16_t PortControl = 0x37A; // written: the latch and conversion strobes
// The status register of a port with nothing attached: its inputs float high, and bit 7,
// which the port inverts, reads low, so that a conversion never seems done.
constexpr uint8_t PortUnattached = 0x7F;

// The device of a plain "ppdev" choice.
constexpr const char *DefaultPortDevice = "/dev/parport0";

void PortOut(uint16_t port, uint8_t value);
uint8_t PortIn(uint16_t port);
// A busy wait of ms milliseconds that never yields and never oversleeps by more than a
// few per cent.
void BusyDelay(int ms);
// Whether the chosen backend reaches a board; when not, why (for the operator).
bool PortAvailable(std::string &why);
// Whether an access to the opened port failed since it was opened; the first failure in why.
// A failed read reads PortUnattached, a failed write reaches nothing.
bool PortFailed(std::string &why);

// choice: "none", "sim" or "ppdev[:DEVICE]". A ppdev device that cannot be opened is not an
// error here: PortAvailable then says why. false only for a choice that names no backend or
// a simulated fault that names none. The simulated board fails as simFault ("stuck-busy",
// "no-answer", "random-bits"; "" for a sound board) from its conversion simFaultFrom on.
bool OpenPort(const std::string &choice, int simConversionUs, std::string &error,
              const std::string &simFault = "", long simFaultFrom = 1);
void ClosePort();
