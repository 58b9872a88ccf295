// Speaker, waiting, clock, calendar and random numbers.
#pragma once
#include <cstdint>

void Sound(int hz);
void NoSound();
void Delay(int ms); // keeps the window answering the desktop while it waits

void GetTime(int &hour, int &minute, int &second, int &sec100);
void GetDate(int &year, int &month, int &day, int &dayOfWeek); // dayOfWeek 0 = Sunday

extern uint32_t RandSeed;
int Random(int n); // 0 .. n - 1
double Random();   // [0, 1)
void Randomize();  // seeds from the clock

// Clock time since the program started, in microseconds: real or virtual.
int64_t ClockMicros();
bool VirtualClock();
// Moves time on by us: the virtual clock jumps, the real one is waited for by spinning.
void SpendMicros(int64_t us);
