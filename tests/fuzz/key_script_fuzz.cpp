// The key-script parser on any bytes: a script is refused with its line, or every key it
// gives is one ordinary code or an extended key (0 and a code), as the keyboard delivers them,
// and a program that polls and reads keys gets them all and then the end of the script.
#include <string>
#include <vector>

#include "fuzz/fuzz_machine.h"
#include "platform/headless/key_script.h"
#include "platform/machine/keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  std::vector<ScriptToken> tokens;
  std::string error;
  if (!ParseKeyScript(text, tokens, error)) {
    Expect(error.rfind("key script line ", 0) == 0, "a refusal names its line");
    return 0;
  }
  for (const ScriptToken &t : tokens) {
    if (t.kind == ScriptToken::Key)
      Expect((t.codes.size() == 1 && t.codes[0] != 0) ||
                 (t.codes.size() == 2 && t.codes[0] == 0 && t.codes[1] != 0),
             "a key is one code or an extended key");
    if (t.kind == ScriptToken::Wait || t.kind == ScriptToken::After)
      Expect(t.ms >= 0, "a wait of no negative time");
    if (t.kind == ScriptToken::Snap)
      Expect(!t.name.empty() && t.name.find('/') == std::string::npos && t.name[0] != '.',
             "a snapshot name names a file of the snapshot directory");
  }
  StartFuzzRun(text);
  size_t keys = 0;
  for (const ScriptToken &t : tokens) keys += t.kind == ScriptToken::Key ? t.codes.size() : 0;
  size_t read = 0;
  Expect(!RunReader([&read] {
    for (;;) {
      KeyPressed();
      ReadKey();
      read++;
    }
  }),
         "the script ends");
  Expect(read == keys, "every code of the script is read");
  FinishFuzzRun();
  return 0;
}
