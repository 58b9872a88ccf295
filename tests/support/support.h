// What the test suites share: a fresh machine and program state, running the program on a
// key script, and comparing screens with reference PNGs.
#pragma once
#include <string>
