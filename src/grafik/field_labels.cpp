// Item texts: switches with their on/off marker, labelled numbers.
#include "grafik/field_labels.h"

#include "platform/machine/runtime.h"

// The marker is the last one in the text: an operator's comment may hold the same letters
// before it, and they stay.
std::string TakeMarker(std::string &text) {
  const size_t on = text.rfind(OnMarker), off = text.rfind(OffMarker);
  if (on == std::string::npos && off == std::string::npos) return "";
  const bool isOn = off == std::string::npos || (on != std::string::npos && on > off);
  text.erase(isOn ? on : off, 10);
  return isOn ? OnMarker : OffMarker;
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
