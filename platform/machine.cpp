#include "platform/machine.h"

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/vga.h"

namespace {
MachineConfig machineConfig;
FrontEnd frontEnd;
}  // namespace

void ResetMachine(const MachineConfig& config) {
  DetachFrontEnd();
  machineConfig = config;
  ResetClock();
  SetMachineSpeed(config.speed);
  ResetVga();
  SetAdapter(config.adapter);
  ResetBios();
  ResetKeyboard();
  SetFileFolder(config.issueFolder);
  ResetFiles();
  ResetHeap(config.heapBytes);
  ResetConsole();
  ResetInterrupts();
}

const MachineConfig& CurrentMachineConfig() {
  return machineConfig;
}

void AttachFrontEnd(const FrontEnd& attached) {
  frontEnd = attached;
}

void DetachFrontEnd() {
  frontEnd = FrontEnd{};
}

void NotifyRefresh() {
  if (frontEnd.refresh != nullptr) frontEnd.refresh();
}

void NotifyKeyboardCheck(bool keyWaiting) {
  if (frontEnd.keyboardCheck != nullptr) frontEnd.keyboardCheck(keyWaiting);
}
