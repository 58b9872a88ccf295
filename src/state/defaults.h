#pragma once

#include <string>

// Sets every setting to its default.
void Umolchanie();
// The date and time now, as "Wed,30/12/2026:10:05 ".
std::string Date();
