/*
 * Resets the devices one by one from a configuration, then runs a program on them with a front end
 * attached, turning its return or a ProgramEnded exception into a status.
 */
#include "platform/machine.h"

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/vga.h"

namespace velmira::platform {

namespace {

// Detaches the front end however the run leaves.
struct AttachedFrontEnd {
  explicit AttachedFrontEnd(FrontEnd& frontEnd) { AttachFrontEnd(frontEnd); }
  ~AttachedFrontEnd() { DetachFrontEnd(); }
  AttachedFrontEnd(const AttachedFrontEnd&) = delete;
  AttachedFrontEnd& operator=(const AttachedFrontEnd&) = delete;
};

}  // namespace

void ResetMachine(const MachineConfig& config) {
  DetachFrontEnd();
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
  SetProgramStartParameters(config.start);
}

ProgramStatus RunProgram(void (*program)(), const MachineConfig& config, FrontEnd& frontEnd) {
  ResetMachine(config);
  // Must follow the reset, which detaches whatever front end is attached; from here the destructor
  // detaches this one.
  AttachedFrontEnd attached(frontEnd);
  ProgramStatus outcome;
  try {
    NotifyStart();
    program();
    // A program that returns ends as DOS ends it: exit code 0.
    outcome.programEnded = true;
  } catch (const ProgramEnded& ended) {
    // A quiet end counts as a stop from outside: programEnded stays false and the exception's exit
    // code is dropped for 0.
    outcome.programEnded = !ended.quiet;
    outcome.exitStatus = ended.quiet ? 0 : ended.exitCode;
  }
  return outcome;
}

}  // namespace velmira::platform
