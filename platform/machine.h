// The whole emulated PC: configuration, reset, and the hooks through which a
// front end (window or headless script) follows the running program.
#pragma once

#include <cstdint>
#include <string>

#include "platform/bios.h"
#include "platform/heap.h"

struct MachineConfig {
  double speed = 1.0;  // factor of the standard machine's speed
  uint32_t heapBytes = kDefaultHeapBytes;
  Adapter adapter = Adapter::Vga;
  std::string issueFolder = ".";
};

// The front end's view of the running program. Either hook may throw
// ProgramEnded (console.h) to stop the run.
struct FrontEnd {
  // At the start of every emulated frame's vertical retrace.
  void (*refresh)() = nullptr;
  // After every keyboard check, with what it found.
  void (*keyboardCheck)(bool keyWaiting) = nullptr;
};

// Powers the machine on afresh: every device reset, text mode 03h.
void ResetMachine(const MachineConfig& config);
const MachineConfig& CurrentMachineConfig();

void AttachFrontEnd(const FrontEnd& frontEnd);
void DetachFrontEnd();
// Called by the clock and the keyboard.
void NotifyRefresh();
void NotifyKeyboardCheck(bool keyWaiting);
