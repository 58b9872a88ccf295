// The settings file reader on any bytes, through IniFile as start-up reads it. Whatever it
// takes from the file, the file written from that state reads back into a fresh state to the
// same file: nothing the program writes is lost on the next start.
#include <string>

#include "fuzz/fuzz_machine.h"
#include "platform/files/files.h"
#include "settings/settings_file.h"
#include "state/state.h"

namespace {

std::string Written(const std::string &name) {
  TextFile out;
  Assign(out, name);
  Rewrite(out);
  WriteSettings(out);
  Close(out);
  Expect(IOResult() == 0, "the settings are written");
  return ReadBytes(WorkPath(name));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  StartFuzzRun(" ");
  WriteBytes(SettingsPath("ionvista.ini"), data, size);
  st.kkk = 'y';
  if (RunReader([] { IniFile(0); })) {
    std::string first = Written("FIRST.INI");
    StartFuzzRun(" ");
    st.kkk = 'y';
    WriteBytes(SettingsPath("ionvista.ini"), reinterpret_cast<const uint8_t *>(first.data()),
               first.size());
    Expect(RunReader([] { IniFile(0); }), "a written file is read without a key");
    Expect(Written("SECOND.INI") == first, "a written file reads back to the same file");
  }
  FinishFuzzRun();
  return 0;
}
