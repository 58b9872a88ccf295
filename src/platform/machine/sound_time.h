// Speaker, waiting, calendar and random numbers; the clock itself is in clock.h.
#pragma once
#include <cstdint>

#include "platform/machine/clock.h"

void Sound(int hz);
void NoSound();
void Delay(int ms); // keeps the window answering the desktop while it waits

void GetTime(int &hour, int &minute, int &second, int &sec100);
void GetDate(int &year, int &month, int &day, int &dayOfWeek); // dayOfWeek 0 = Sunday

extern uint32_t RandSeed;
int Random(int n); // 0 .. n - 1
double Random();   // [0, 1)
void Randomize();  // seeds from the clock
