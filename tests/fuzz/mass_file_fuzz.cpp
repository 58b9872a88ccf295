// The indicator file reader on any bytes: it loads a curve over a range of mass numbers in the
// columns, or it names the line and the problem.
#include <cmath>
#include <string>

#include "fuzz/fuzz_machine.h"
#include "mass/mass_indicator.h"
#include "state/state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  StartFuzzRun(" ");
  WriteBytes(SettingsPath("fuzz.mas"), data, size);
  std::string problem;
  if (RunReader([&problem] { problem = LoadMassFile("fuzz.mas"); })) {
    if (problem.empty()) {
      Expect(st.beginplot >= 1 && st.beginplot < st.endplot && st.endplot <= n__,
             "a range of mass numbers in the columns");
      for (int k = st.beginplot; k <= st.endplot; k++)
        Expect(std::isfinite(st.c[k].y) && std::isfinite((*st.Ar)[k]), "finite points");
    } else {
      Expect(problem.rfind("Line ", 0) == 0 || problem.rfind("Cannot", 0) == 0,
             "the problem names its line");
    }
  }
  FinishFuzzRun();
  return 0;
}
