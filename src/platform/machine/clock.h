// The machine's one clock, real or virtual. Everything that reads or moves the machine's time
// comes here, and the --max-seconds guard is checked here alone, whenever the clock moves.
// Real: the steady time since the clock started; spending time spins, sleeping sleeps.
// Virtual: time stands still until the program spends it (a delay, a port access, a look at
// the keyboard) and then jumps at once, so that a measurement of hours runs in seconds.
#pragma once
#include <cstdint>
#include <ctime>

// Starts the clock at 0. wallAtZero is the calendar time at 0 under the virtual clock (the
// real one reads the system's calendar); maxSeconds > 0 ends the program with exit code 4
// once the clock has passed it.
void StartClock(bool isVirtual, std::time_t wallAtZero, double maxSeconds);
bool ClockIsVirtual();
// Clock time since the start, in microseconds.
int64_t ClockMicros();
// Busy work of us: the virtual clock jumps, the real one is waited for by spinning, never
// yielding, so that port timing does not oversleep.
void SpendMicros(int64_t us);
// A look at the keyboard takes 1 µs of virtual time, so that time moves whenever the program
// polls and a held-back key always comes; the real clock runs by itself.
void SpendPollTime();
// Waits until the clock reads when. The virtual clock jumps there; the real one sleeps while
// more than 2 ms are left and spins the rest. Either way the window's desktop is answered
// meanwhile.
void SleepUntil(int64_t when);
// The calendar time now, with the microseconds of its second.
std::time_t CalendarNow(int &micros);
// Steady microseconds from a fixed moment early in the run, whatever the clock: the window's
// pace (frames, desktop polls, a timed wait for a key), not the machine's time.
int64_t RealMicros();
