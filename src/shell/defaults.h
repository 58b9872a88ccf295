#pragma once

// Sets every setting to its default.
void Umolchanie();
