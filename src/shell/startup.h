// The main program: start-up, the main menu, and the orderly end.
#pragma once

// Runs until the program halts (HaltProgram with exit code 0 after QUIT).
void IonVista();
