// The file status boxes at the top right of the screen and the default zero level.
#include "files/save_options.h"

#include <algorithm>

#include "files/file_status.h"
#include "grafik/message_windows.h"
#include "platform/files.h"
#include "platform/graph.h"
#include "platform/runtime.h"
#include "state/state.h"

namespace {
constexpr double NoMinimum = 1.7e38;
} // namespace

void FileAttrib(const std::string &name, bool open) {
  int maxX = GetMaxX();
  char none = 0;
  if (name.empty()) {
    Window_(maxX - 200, 20, maxX - 53, 43, 12, cp866("Нет имени файла"), 4,
            cp866("для записи     "), 14, "", 0, false, 1, none);
    return;
  }
  FileStatusText status = FileStatusOf(name);
  if (status.found) SetColor(15);
  Window_(maxX - 200, 20, maxX - 53, 43, 0, status.nameLine, 4, status.dateLine, 14, "", 0, false,
          1, none);
  if (open) {
    Assign(st.f, name);
    Reset(st.f);
    IOResult(); // the loader opens it again and reports what fails
  }
  Window_(maxX - 53, 20, maxX - 5, 43, 0, cp866("Шкала"), 4, ScaleText(st.Scale), 14, "", 0, false,
          1, none);
}

void MinZero() {
  st.MinZeroo = NoMinimum;
  if (!st.Ar) return;
  int first = std::max(st.beginplot, 1), last = std::min(st.endplot, n__);
  for (int k = first; k <= last; k++) st.MinZeroo = std::min(st.MinZeroo, (*st.Ar)[k]);
}
