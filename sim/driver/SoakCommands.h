#pragma once
// What a long run of Brenvik costs it: many hint changes in a row, and the
// memory and window-system objects its process holds.

#include "DriverBasics.h"

// Moves the mouse between the Import and Close buttons `count` times, each
// time until the hint panel shows the other button's hint.
void ChangeHints(const Options& opt, int count);

// Brenvik's private bytes as Windows counts them, its GDI and USER objects
// (0 where the system keeps no count, as Wine) and its windows, one line each.
void PrintUsage(const Options& opt);
