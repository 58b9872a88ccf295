// The main program: start-up, the main menu, and the orderly end.
#pragma once

// Steps of start-up before the screen is painted: the voltage step, the plotted and measured
// range (1..376), the point array 4 mV apart and a zeroed accumulator column.
void SetUpPoints();
// Runs until the program halts (HaltProgram with exit code 0 after QUIT).
void IonVista();
