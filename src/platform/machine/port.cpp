/*
 * Routes register accesses to the backend chosen at opening: nothing, a simulated board or a Linux
 * ppdev device. The choice, the descriptor and two failure texts are shared state that opening
 * sets and closing resets. An access reaches the backend first, is then logged, and last spends a
 * microsecond, so its log stamp is the time before that cost. Device trouble does not come back
 * from the access itself but is kept as text to be asked for afterwards.
 */
#include "platform/machine/port.h"

#include "platform/machine/log.h"
#include "platform/machine/sim_board.h"
#include "platform/machine/sound_time.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

enum class PortKind { None, Sim, Ppdev };

PortKind kind = PortKind::None;
int ppdevFd = -1;
std::string ppdevDevice;
// Empty means that the backend is usable; PortAvailable tests nothing else.
std::string unavailable = "no board: --port none";
std::string accessFailure; // the first failed access since the port was opened

std::string Hex(unsigned value, int digits) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%0*x", digits, value);
  return text;
}

void OpenPpdev(const std::string &device) {
  ppdevDevice = device;
  ppdevFd = open(device.c_str(), O_RDWR | O_CLOEXEC);
  if (ppdevFd < 0) {
    // Saved at once, since building the message may change errno.
    int err = errno;
    unavailable = "cannot open " + device + ": " + std::strerror(err);
    if (err == EACCES || err == EPERM) unavailable += " - add the user to the lp group";
    return;
  }
  // ppdev wants the port claimed before its registers are used. On failure the descriptor is
  // closed and set to -1, which turns later accesses into no-ops.
  if (ioctl(ppdevFd, PPCLAIM) < 0) {
    int err = errno;
    unavailable = "cannot claim " + device + ": " + std::strerror(err);
    if (err == EBUSY) unavailable += " - another program holds the port";
    close(ppdevFd);
    ppdevFd = -1;
    return;
  }
  unavailable.clear();
}

// Reads errno, so it has to be called straight after the failed ioctl. Later failures do not
// replace the first.
void NoteFailure(const char *request) {
  if (accessFailure.empty())
    accessFailure = std::string(request) + " on " + ppdevDevice + ": " + std::strerror(errno);
}

void PpdevOut(uint16_t port, uint8_t value) {
  if (ppdevFd < 0) return;
  unsigned char byte = value;
  if (port == PortData && ioctl(ppdevFd, PPWDATA, &byte) < 0) NoteFailure("PPWDATA");
  if (port == PortControl && ioctl(ppdevFd, PPWCONTROL, &byte) < 0) NoteFailure("PPWCONTROL");
}

// A failed read looks like a board that never finishes a conversion.
uint8_t PpdevIn(uint16_t port) {
  unsigned char byte = PortUnattached;
  if (ppdevFd >= 0 && port == PortStatus && ioctl(ppdevFd, PPRSTATUS, &byte) < 0) {
    NoteFailure("PPRSTATUS");
    byte = PortUnattached;
  }
  return byte;
}

} // namespace

bool OpenPort(const std::string &choice, int simConversionUs, std::string &error,
              const std::string &simFault, long simFaultFrom) {
  // "ppdev:" with no device after it is refused, hence the length above 6.
  bool ppdev = choice == "ppdev" || (choice.starts_with("ppdev:") && choice.size() > 6);
  if (choice != "none" && choice != "sim" && !ppdev) {
    error = "unknown port '" + choice + "': use none, sim or ppdev[:DEVICE]";
    return false;
  }
  SimFault fault;
  if (!SimFaultNamed(simFault, fault)) {
    error = "unknown board fault '" + simFault + "': use stuck-busy, no-answer or random-bits";
    return false;
  }
  // Comes after the checks, so a bad choice leaves the open port alone. It also sets the state for
  // "none", which therefore needs no branch below.
  ClosePort();
  if (choice == "sim") {
    kind = PortKind::Sim;
    unavailable.clear();
    SimBoardReset(simConversionUs, fault, simFaultFrom);
  } else if (ppdev) {
    kind = PortKind::Ppdev;
    OpenPpdev(choice == "ppdev" ? DefaultPortDevice : choice.substr(6));
  }
  return true;
}

void ClosePort() {
  if (ppdevFd >= 0) {
    ioctl(ppdevFd, PPRELEASE);
    close(ppdevFd);
    ppdevFd = -1;
  }
  kind = PortKind::None;
  unavailable = "no board: --port none";
  accessFailure.clear();
}

bool PortAvailable(std::string &why) {
  why = unavailable;
  return unavailable.empty();
}

bool PortFailed(std::string &why) {
  why = accessFailure;
  return !accessFailure.empty();
}

void PortOut(uint16_t port, uint8_t value) {
  if (kind == PortKind::Sim && port == PortData) SimBoardWriteData(value);
  if (kind == PortKind::Sim && port == PortControl) SimBoardWriteControl(value);
  if (kind == PortKind::Ppdev) PpdevOut(port, value);
  if (LogActive()) LogEvent("out " + Hex(port, 3) + " " + Hex(value, 2));
  SpendMicros(1);
}

uint8_t PortIn(uint16_t port) {
  uint8_t value = PortUnattached;
  // On the simulated board a register other than the status reads 0xFF.
  if (kind == PortKind::Sim) value = port == PortStatus ? SimBoardStatus() : 0xFF;
  if (kind == PortKind::Ppdev) value = PpdevIn(port);
  // Reads go through LogRead because a program polling the status would otherwise fill the log
  // with equal lines.
  if (LogActive()) LogRead("in " + Hex(port, 3) + " " + Hex(value, 2));
  SpendMicros(1);
  return value;
}

void BusyDelay(int ms) {
  // Widened before multiplying: above 2147483 ms the product no longer fits 32 bits.
  if (ms > 0) SpendMicros(int64_t{ms} * 1000);
}
