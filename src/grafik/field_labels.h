// Item texts: switches with their on/off marker, labelled numbers.
#pragma once
#include <string>

// The marker a switch's text ends with; a menu column shows it as a check box, and the text
// editor keeps it out of the edit.
inline const std::string OnMarker = " on?", OffMarker = " of?";
// Cuts the last marker in text, with the rest of its 10-character cell; returns the marker,
// empty when text holds none.
std::string TakeMarker(std::string &text);

std::string Stroka(const std::string &text, bool flag);
std::string Status(bool flag, const std::string &text, bool &target);
std::string StrokaPlusReal(const std::string &label, const std::string &units, double value,
                           int width, int decimals);
