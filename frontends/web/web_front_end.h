// The web page front end: runs a program with the emulated display in the
// page's canvas, paced to real time. The program keeps its own loop, as under
// DOS; at every emulated retrace the front end yields to the browser
// (Asyncify's sleep), so the page stays live and an idle menu sleeps.
#pragma once

#include <cstdint>

#include "platform/machine.h"

// Runs program on a machine reset with config (RunProgram) until it ends or
// the page stops it (StopPageRun).
ProgramStatus RunInPage(void (*program)(), const MachineConfig& config);

// Ends the running program at its next retrace, as closing the window does.
void StopPageRun();

// Key presses and releases from the page, by PC scan code (set 1; 0xE0xx for
// the extended keys such as the arrows; keyboard.h's KeyCode).
void PageKey(uint16_t scanCode, bool pressed);
// The host's Caps Lock and Num Lock, as the page learns them from its events.
void PageLockKeys(bool capsLock, bool numLock);

// The next time the program waits for a key (as the script step `idle`
// decides it), the front end shows the picture and holds the machine until
// the page lets it go on; for scripted runs of the page such as its tests.
void HoldAtNextWait();

// How many times the running program has asked whether a key is waiting:
// the menus' wave asks once a step, so the page's tests read its pace here.
long PageKeyChecks();
