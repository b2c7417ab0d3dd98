// The whole emulated PC: its configuration, its reset, and the one way every
// front end runs a program on it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/bios.h"
#include "platform/front_end.h"
#include "platform/heap.h"
#include "platform/start_parameters.h"

namespace velmira::platform {

struct MachineConfig {
  double speed = 1.0;  // factor of the standard machine's speed
  uint32_t heapBytes = kDefaultHeapBytes;
  Adapter adapter = Adapter::Vga;
  std::string issueFolder = ".";
  StartParameters start;  // none: the magazine as it was published
};

// Powers the machine on afresh: every device reset, text mode 03h, emulated
// time 0, no front end attached.
void ResetMachine(const MachineConfig& config);

// How a run ended.
struct ProgramStatus {
  int exitStatus = 0;         // the program's exit code; 0 when stopped from outside
  bool programEnded = false;  // the program ended by itself (exit, runtime error, return)
};

// Resets the machine with config, attaches frontEnd, calls its Start, runs
// program until it ends or a hook stops it (ProgramEnded), and detaches the
// front end however the run leaves. The machine's state (video memory, console
// text, ...) stays as the run left it. Exceptions other than ProgramEnded
// pass through.
ProgramStatus RunProgram(void (*program)(), const MachineConfig& config, FrontEnd& frontEnd);

}  // namespace velmira::platform
