#include "state/state.h"

ProgramState st;
