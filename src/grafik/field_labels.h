// Item texts: switches with their on/off marker, labelled numbers.
#pragma once
#include <string>

std::string Stroka(const std::string &text, bool flag);
std::string Status(bool flag, const std::string &text, bool &target);
std::string StrokaPlusReal(const std::string &label, const std::string &units, double value,
                           int width, int decimals);
