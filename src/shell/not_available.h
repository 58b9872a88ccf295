#pragma once
#include <string>

// An item whose procedure is still to come beeps and says so, instead of pretending to work.
void NotAvailable(const std::string &item);
