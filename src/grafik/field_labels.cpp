// Item texts: switches with their on/off marker, labelled numbers.
#include "grafik/field_labels.h"

#include "platform/runtime.h"

std::string TakeMarker(std::string &text) {
  for (const std::string &marker : {OnMarker, OffMarker}) {
    size_t at = text.find(marker);
    if (at == std::string::npos) continue;
    text.erase(at, 10);
    return marker;
  }
  return "";
}

std::string Stroka(const std::string &text, bool flag) {
  return text + (flag ? OnMarker : OffMarker);
}

std::string Status(bool flag, const std::string &text, bool &target) {
  target = !flag;
  return Stroka(text, !flag);
}

std::string StrokaPlusReal(const std::string &label, const std::string &units, double value,
                           int width, int decimals) {
  return label + " " + FormatFixed(value, width, decimals) + " " + units;
}
