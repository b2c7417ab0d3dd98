// A run without a window: the script drives keys and pictures in emulated
// time, with no sleeping.
#pragma once

#include <string>

#include "frontends/headless/script_steps.h"
#include "platform/machine.h"

struct HeadlessResult {
  int exitStatus = 0;         // the program's exit code, or 0 when the script ended the run
  bool programEnded = false;  // the program ended by itself (exit entry or runtime error)
  ScriptError error;          // message set when a step failed (a file that cannot be written, ...)
  bool badScript = false;     // error is a malformed line that arrived during the run
};

// Resets the machine with config, runs program under script. The machine's
// state (video memory, heap, ...) stays as the run left it, for tests.
HeadlessResult RunHeadless(void (*program)(), const MachineConfig& config, const Script& script);
