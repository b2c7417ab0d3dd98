#include "frontends/headless/headless.h"

#include <cstdint>
#include <vector>

#include "host/files/output_file.h"
#include "host/files/stop_signals.h"
#include "host/gif/display_capture.h"
#include "host/png/png_image.h"
#include "host/text/translation.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/vga.h"

namespace velmira::headless {

using namespace velmira::platform;
using namespace velmira::host;

namespace {

// A step still waiting after this much emulated time ends the run, so a
// script that waits for something that never comes cannot hang.
constexpr EmulatedTime kLongestStep = 10 * 60 * kPicosecondsPerSecond;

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

std::string StepTooLongMessage(const ScriptStep& step) {
  if (step.kind == StepKind::Idle) {
    return host::Tr("the program did not wait for a key within 10 minutes of emulated time");
  }
  return host::Tr("'wait' ran for more than 10 minutes of emulated time");
}

}  // namespace

void ScriptRunner::FailAtLine(int line, const std::string& what) {
  error_ = {line, what};
  StopRun();
}

// Runs step; true when it is done. Steps that act are done at once; wait and
// idle are done when their condition holds.
bool ScriptRunner::RunStep(const ScriptStep& step, bool atKeyboardCheck) {
  std::string reason;
  switch (step.kind) {
    case StepKind::Wait:
      return EmulatedNow() - stepBegan_ >= step.duration;
    case StepKind::Idle:
      return atKeyboardCheck && EmptyKeyChecksInARow() >= 2;
    case StepKind::Key:
    case StepKind::Type:
      // Each key goes down and up at once, as fast as no hand types; a full
      // buffer drops keys silently, as the hardware does.
      for (const KeyChange& change : step.keys) ReportKey(change.key, change.down, EmulatedNow());
      return true;
    case StepKind::Shot:
      if (!WriteShot(step.file, reason)) FailAtLine(step.line, reason);
      return true;
    case StepKind::Vram:
      if (!WriteVram(step.file, reason)) FailAtLine(step.line, reason);
      return true;
    case StepKind::Record:
      if (!capture_.Start(step.file, step.fourByThree, reason)) FailAtLine(step.line, reason);
      recordLine_ = step.line;
      return true;
    case StepKind::RecordStop:
      if (!capture_.Stop(reason)) FailAtLine(step.line, reason);
      return true;
    case StepKind::At:
      if (!atKeyboardCheck || EmptyKeyChecksInARow() < 2) return false;
      if (wayDone_ + 1 >= step.keys.size()) {
        wayDone_ = 0;
        return true;
      }
      ReportKey(step.keys[wayDone_].key, step.keys[wayDone_].down, EmulatedNow());
      ReportKey(step.keys[wayDone_ + 1].key, step.keys[wayDone_ + 1].down, EmulatedNow());
      wayDone_ += 2;
      return false;
    case StepKind::Quit:
      StopRun();
  }
  return true;
}

// The next step when every one so far has run: from the lines that come
// after the script's own, if any; else the end of the script ends the run.
void ScriptRunner::TakeMoreSteps() {
  ScriptStep step;
  ScriptError error;
  if (!script_.more || !script_.more(step, error)) {
    if (!error.message.empty()) {
      badScript_ = true;
      FailAtLine(error.line, error.message);
    }
    StopRun();
  }
  // The wait for the line took no emulated time. The steps run are let go,
  // so that an endless script takes no more memory as it runs.
  stepBegan_ = EmulatedNow();
  steps_.clear();
  current_ = 0;
  steps_.push_back(std::move(step));
}

// Runs every step that is due now; a stop signal ends the run, which saves
// a capture still running.
void ScriptRunner::AdvanceScript(bool atKeyboardCheck) {
  if (StopSignal() != 0) StopRun();
  while (true) {
    if (current_ >= steps_.size()) TakeMoreSteps();
    const ScriptStep& step = steps_[current_];
    if (!RunStep(step, atKeyboardCheck)) {
      if (EmulatedNow() - stepBegan_ > kLongestStep)
        FailAtLine(step.line, StepTooLongMessage(step));
      break;
    }
    ++current_;
    stepBegan_ = EmulatedNow();
  }
}

// Steps due at power-on, such as keys typed before the program starts.
void ScriptRunner::Start() {
  stepBegan_ = EmulatedNow();
  AdvanceScript(false);
}

// A running capture takes its frames first, so that a shot in the same look
// at the display sees what the frame shows.
void ScriptRunner::TakeFrames() {
  std::string reason;
  if (!capture_.TakeDueFrames(reason)) FailAtLine(recordLine_, reason);
}

void ScriptRunner::Refresh() {
  TakeFrames();
  AdvanceScript(false);
}

void ScriptRunner::KeyboardCheck(bool) {
  TakeFrames();
  AdvanceScript(true);
}

HeadlessResult ScriptRunner::Run(void (*program)(), const MachineConfig& config) {
  steps_ = script_.steps;
  current_ = 0;
  stepBegan_ = 0;
  error_ = ScriptError{};
  badScript_ = false;
  recordLine_ = 0;
  wayDone_ = 0;
  // A capture an exception left running is abandoned here, or with the runner.
  capture_.Abandon();
  const ProgramStatus outcome = RunProgram(program, config, *this);
  // A capture still running when the run ends, however it ends, is saved.
  std::string reason;
  if (capture_.Running() && !capture_.Stop(reason) && error_.message.empty()) {
    error_ = {recordLine_, reason};
  }
  HeadlessResult result;
  result.exitStatus = outcome.exitStatus;
  result.programEnded = outcome.programEnded;
  if (!error_.message.empty()) {
    result.exitStatus = 1;
    result.programEnded = false;
    result.error = error_;
    result.badScript = badScript_;
  }
  return result;
}

HeadlessResult RunHeadless(void (*program)(), const MachineConfig& config, const Script& script) {
  ScriptRunner runner(script);
  return runner.Run(program, config);
}

}  // namespace velmira::headless
