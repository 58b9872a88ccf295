// IonVista: parses the machine's options, opens the window or the headless runner, and
// runs the program until it halts; or checks the board's port and says what it found.
#include <cstdio>

#include "board/port_check.h"
#include "platform/machine/machine.h"
#include "shell/startup.h"
#if IONVISTA_WINDOW
#include "platform/sdl/sdl_backend.h"
#endif

int main(int argc, char **argv) {
  MachineOptions opt;
  std::string error;
  switch (ParseOptions(argc, argv, opt, error)) {
  case 1: return 0;
  case 2: std::fprintf(stderr, "ionvista: %s\n", error.c_str()); return 2;
  }
  if (!opt.checkPort.empty()) return CheckPort(opt.checkPort);
#if IONVISTA_WINDOW
  const WindowFactory window = MakeSdlBackend;
#else
  const WindowFactory window = nullptr;
#endif
  if (!OpenMachine(opt, error, window)) {
    std::fprintf(stderr, "ionvista: %s\n", error.c_str());
    return 2;
  }
  int code = 0;
  try {
    IonVista();
  } catch (const HaltProgram &h) {
    code = h.code;
  }
  CloseMachine();
  return code;
}
