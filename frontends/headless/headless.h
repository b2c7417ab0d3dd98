// A run without a window: the script drives keys and pictures in emulated
// time, with no sleeping.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "frontends/headless/script_steps.h"
#include "host/gif/display_capture.h"
#include "platform/machine.h"

namespace velmira::headless {

struct HeadlessResult {
  int exitStatus = 0;         // the program's exit code, or 0 when the script ended the run
  bool programEnded = false;  // the program ended by itself (exit entry or runtime error)
  ScriptError error;          // message set when a step failed (a file that cannot be written, ...)
  bool badScript = false;     // error is a malformed line that arrived during the run
};

// The script runner: a front end whose state (the step it is at, why a step
// failed, the capture a record step runs) is all its own, so that runners can
// be made one after another, or side by side, in one process.
class ScriptRunner : public platform::FrontEnd {
 public:
  explicit ScriptRunner(Script script) : script_(std::move(script)) {}

  // Resets the machine with config and runs program under the script, from
  // its first step. The machine's state (video memory, heap, ...) stays as
  // the run left it, for tests.
  HeadlessResult Run(void (*program)(), const platform::MachineConfig& config);

 private:
  void Start() override;
  void Refresh() override;
  void KeyboardCheck(bool keyWaiting) override;

  [[noreturn]] void FailAtLine(int line, const std::string& what);
  bool RunStep(const ScriptStep& step, bool atKeyboardCheck);
  void TakeMoreSteps();
  void AdvanceScript(bool atKeyboardCheck);
  void TakeFrames();

  const Script script_;
  std::vector<ScriptStep> steps_;         // the script's steps, and those that came after them
  size_t current_ = 0;                    // the step being run
  platform::EmulatedTime stepBegan_ = 0;  // when the current step became current
  ScriptError error_;                     // why a step stopped the run
  bool badScript_ = false;                // error_ is a malformed line that came during the run
  int recordLine_ = 0;                    // the line of the record step whose capture runs
  size_t wayDone_ = 0;                    // of an at step: the key changes put in so far
  host::DisplayCapture capture_;
};

// A run of program under script by a runner of its own.
HeadlessResult RunHeadless(void (*program)(), const platform::MachineConfig& config,
                           const Script& script);

}  // namespace velmira::headless
