/*
 * Defines the program state object, built from its in-class initial values.
 */
#include "shell/state.h"

ProgramState st;
