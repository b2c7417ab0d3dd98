// The window front end: shows the emulated display in an SDL2 window, paces
// emulated time to real time, and reports host keys to the emulated keyboard.
#pragma once

#include <string>

#include "platform/machine.h"

struct WindowOptions {
  bool fullscreen = false;
  int scale = 0;  // N x 320 wide; 0 chooses the largest that fits the screen
  bool squarePixels = false;
  bool unpaced = false;      // --speed max: run as fast as the host goes
  bool wideCapture = false;  // --record-4x3: F11 captures 640 x 480 instead of 320 x 200
  // Where the last reading of the issue is kept (formats/reading.h); empty:
  // none is replayed or kept. fresh (--fresh): none is replayed, the new one kept.
  std::string readingFile;
  bool fresh = false;
};

// Opens the window and runs program in it on a machine reset with config
// (RunProgram) until it ends. Returns the exit status for the process: the
// program's exit code, or 0 when the window was closed. When no window can be
// opened it returns 1 with a one-line reason in error.
int RunInWindow(void (*program)(), const MachineConfig& config, const WindowOptions& options,
                std::string& error);
