// Item texts: switches with their on/off marker, labelled numbers.
#include "grafik/field_labels.h"

#include "platform/runtime.h"

std::string Stroka(const std::string &text, bool flag) {
  return text + (flag ? " on?" : " of?");
}

std::string Status(bool flag, const std::string &text, bool &target) {
  target = !flag;
  return Stroka(text, !flag);
}

std::string StrokaPlusReal(const std::string &label, const std::string &units, double value,
                           int width, int decimals) {
  return label + " " + FormatFixed(value, width, decimals) + " " + units;
}
