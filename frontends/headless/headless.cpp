#include "frontends/headless/headless.h"

#include <cstdint>
#include <vector>

#include "host/files/output_file.h"
#include "host/files/stop_signals.h"
#include "host/gif/display_recording.h"
#include "host/png/png_image.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/vga.h"

namespace {

// A step still waiting after this much emulated time ends the run, so a
// script that waits for something that never comes cannot hang.
constexpr EmulatedTime kLongestStep = 10 * 60 * kPicosecondsPerSecond;

struct ScriptRun {
  const Script* script = nullptr;
  std::vector<ScriptStep> steps;  // the script's steps, and those that came after them
  size_t current = 0;             // the step being run
  EmulatedTime stepBegan = 0;     // when the current step became current
  ScriptError error;              // why a step stopped the run
  int recordLine = 0;             // the line of the record step whose capture runs
  bool badScript = false;         // error is a malformed line that came during the run
};

ScriptRun currentRun;

[[noreturn]] void FailAtLine(int line, const std::string& what) {
  currentRun.error = {line, what};
  StopRun();
}

[[noreturn]] void FailRun(const ScriptStep& step, const std::string& what) {
  FailAtLine(step.line, what);
}

bool WriteShot(const std::string& path, std::string& error) {
  std::vector<uint8_t> rgb(kDisplayWidth * kDisplayHeight * 3);
  RenderDisplayRgb(rgb.data());
  return WritePngRgb(path, kDisplayWidth, kDisplayHeight, rgb.data(), error);
}

bool WriteVram(const std::string& path, std::string& error) {
  std::vector<uint8_t> planes;
  for (int plane = 0; plane < 4; ++plane) {
    planes.insert(planes.end(), VgaPlane(plane), VgaPlane(plane) + kPlaneSize);
  }
  return WriteOutputWhole(path, planes.data(), planes.size(), error);
}

// Runs step; true when it is done. Steps that act are done at once; wait and
// idle are done when their condition holds.
bool RunStep(const ScriptStep& step, bool atKeyboardCheck) {
  std::string reason;
  switch (step.kind) {
    case StepKind::Wait:
      return EmulatedNow() - currentRun.stepBegan >= step.duration;
    case StepKind::Idle:
      return atKeyboardCheck && EmptyKeyChecksInARow() >= 2;
    case StepKind::Key:
    case StepKind::Type:
      // Each key goes down and up at once, as fast as no hand types; a full
      // buffer drops keys silently, as the hardware does.
      for (const KeyChange& change : step.keys) ReportKey(change.key, change.down, EmulatedNow());
      return true;
    case StepKind::Shot:
      if (!WriteShot(step.file, reason)) FailRun(step, reason);
      return true;
    case StepKind::Vram:
      if (!WriteVram(step.file, reason)) FailRun(step, reason);
      return true;
    case StepKind::Record:
      if (!StartRecording(step.file, step.wide, reason)) FailRun(step, reason);
      currentRun.recordLine = step.line;
      return true;
    case StepKind::RecordStop:
      if (!StopRecording(reason)) FailRun(step, reason);
      return true;
    case StepKind::Quit:
      StopRun();
  }
  return true;
}

std::string StepTooLongMessage(const ScriptStep& step) {
  if (step.kind == StepKind::Idle) {
    return "the program did not wait for a key within 10 minutes of emulated time";
  }
  return "'wait' ran for more than 10 minutes of emulated time";
}

// The next step when every one so far has run: from the lines that come
// after the script's own, if any; else the end of the script ends the run.
void TakeMoreSteps() {
  ScriptStep step;
  ScriptError error;
  if (!currentRun.script->more || !currentRun.script->more(step, error)) {
    if (!error.message.empty()) {
      currentRun.badScript = true;
      FailAtLine(error.line, error.message);
    }
    StopRun();
  }
  // The wait for the line took no emulated time. The steps run are let go,
  // so that an endless script takes no more memory as it runs.
  currentRun.stepBegan = EmulatedNow();
  currentRun.steps.clear();
  currentRun.current = 0;
  currentRun.steps.push_back(std::move(step));
}

// Runs every step that is due now; a stop signal ends the run, which saves
// a capture still running.
void AdvanceScript(bool atKeyboardCheck) {
  if (StopSignal() != 0) StopRun();
  std::vector<ScriptStep>& steps = currentRun.steps;
  while (true) {
    if (currentRun.current >= steps.size()) TakeMoreSteps();
    const ScriptStep& step = steps[currentRun.current];
    if (!RunStep(step, atKeyboardCheck)) {
      if (EmulatedNow() - currentRun.stepBegan > kLongestStep)
        FailRun(step, StepTooLongMessage(step));
      break;
    }
    ++currentRun.current;
    currentRun.stepBegan = EmulatedNow();
  }
}

void ScriptAtStart() {
  currentRun.stepBegan = EmulatedNow();
  AdvanceScript(false);
}
// A running capture takes its frames first, so that a shot in the same look
// at the display sees what the frame shows.
void TakeScriptFrames() {
  std::string reason;
  if (!TakeDueFrames(reason)) FailAtLine(currentRun.recordLine, reason);
}

void ScriptAtRefresh() {
  TakeScriptFrames();
  AdvanceScript(false);
}
void ScriptAtKeyboardCheck(bool) {
  TakeScriptFrames();
  AdvanceScript(true);
}

}  // namespace

HeadlessResult RunHeadless(void (*program)(), const MachineConfig& config, const Script& script) {
  currentRun = ScriptRun{};
  currentRun.script = &script;
  currentRun.steps = script.steps;
  FrontEnd frontEnd;
  // Steps due at power-on, such as keys typed before the program starts.
  frontEnd.start = ScriptAtStart;
  frontEnd.refresh = ScriptAtRefresh;
  frontEnd.keyboardCheck = ScriptAtKeyboardCheck;
  ProgramStatus outcome;
  try {
    outcome = RunProgram(program, config, frontEnd);
  } catch (...) {
    AbandonRecording();
    currentRun = ScriptRun{};
    throw;
  }
  // A capture still running when the run ends, however it ends, is saved.
  std::string reason;
  if (RecordingRunning() && !StopRecording(reason) && currentRun.error.message.empty()) {
    currentRun.error = {currentRun.recordLine, reason};
  }
  HeadlessResult result;
  result.exitStatus = outcome.exitStatus;
  result.programEnded = outcome.programEnded;
  if (!currentRun.error.message.empty()) {
    result.exitStatus = 1;
    result.programEnded = false;
    result.error = currentRun.error;
    result.badScript = currentRun.badScript;
  }
  currentRun = ScriptRun{};
  return result;
}
