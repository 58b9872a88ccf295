// The tip file reader on any bytes: a tip is one line of the file, never longer than the strip
// holds, drawn without leaving the screen's memory.
#include <string>

#include "fuzz/fuzz_machine.h"
#include "settings/tips.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  StartFuzzRun(" ");
  WriteBytes(SettingsPath("tipofday.ini"), data, size);
  RunReader([] {
    // Each choice draws other random numbers, and so stops at another line.
    for (int k = 0; k < 6; k++)
      Expect(ChooseTip("").size() <= 255, "a tip of at most 255 characters");
    Tips(1, "");
    Tips(2, "");
  });
  FinishFuzzRun();
  return 0;
}
