// The .dat loader on any bytes: it loads at least two points and sets a range that lies in
// the columns, or it leaves the data in memory as they were.
#include <cmath>
#include <cstring>
#include <vector>

#include "files/dat_file.h"
#include "fuzz/fuzz_machine.h"
#include "platform/files/files.h"
#include "state/state.h"

namespace {

// Everything the loader may change, byte for byte.
std::vector<char> DataInMemory() {
  std::vector<char> bytes(sizeof st.c + sizeof(Arr) + 3 * sizeof(int) + sizeof(double));
  char *at = bytes.data();
  auto put = [&at](const void *from, size_t n) {
    std::memcpy(at, from, n);
    at += n;
  };
  put(st.c.data(), sizeof st.c);
  put(st.Ar->data(), sizeof(Arr));
  put(&st.beginplot, sizeof(int));
  put(&st.endplot, sizeof(int));
  put(&st.i__, sizeof(int));
  put(&st.voltstep__, sizeof(double));
  return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Yes to the header, then enough keys for every window the loader may show.
  StartFuzzRun("\"y\" Enter Enter Enter Enter Enter Enter");
  WriteBytes(WorkPath("FUZZ.DAT"), data, size);
  const std::vector<char> before = DataInMemory();
  Assign(st.f, "FUZZ.DAT");
  bool loaded = false;
  if (RunReader([&loaded] { loaded = LoadSpectrum(); })) {
    if (loaded) {
      Expect(st.beginplot == 1 && st.endplot >= 2 && st.endplot <= n__, "a range in the columns");
      for (int k = 1; k <= st.endplot; k++)
        Expect(std::isfinite(st.c[k].x) && std::isfinite(st.c[k].y), "finite points");
    } else {
      Expect(before == DataInMemory(), "a refused file leaves the data as they were");
    }
    Expect(st.f.fp == nullptr, "the file is closed");
  }
  FinishFuzzRun();
  return 0;
}
