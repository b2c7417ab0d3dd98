// The steps of a script that drives a headless run, as the runner takes them;
// the script's text is parsed into these by the command (app/script.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"

namespace velmira::headless {

enum class StepKind : uint8_t { Wait, Idle, Key, Type, Shot, Vram, Record, RecordStop, Quit, At };

// A key going down or up, reported to the keyboard as a window reports it.
struct KeyChange {
  platform::ScanCode key = 0;
  bool down = false;
  bool operator==(const KeyChange&) const = default;
};

// At: the way to a place, its keys put in one press and release at each of
// the program's waits (it acts on the last key it finds only); done at the
// wait after the last.
struct ScriptStep {
  StepKind kind = StepKind::Quit;
  int line = 0;                         // line number in the script, from 1
  platform::EmulatedTime duration = 0;  // wait
  std::vector<KeyChange> keys;          // key, type, at: presses and releases, in order
  std::string file;                     // shot, vram, record
  bool fourByThree = false;             // record: in 4:3
};

// Why a script was refused or its run stopped: the line of the step (from 1;
// 0 when no line of a script is to blame) and what is wrong.
struct ScriptError {
  int line = 0;
  std::string message;
};

struct Script {
  std::vector<ScriptStep> steps;
  // Steps that come after these, for a script read as its lines arrive (from
  // a pipe): called when every step before has run, and may wait for the
  // next line while emulated time stands still. False at the end of the
  // script, with error set when a line is malformed, which ends the run.
  std::function<bool(ScriptStep& step, ScriptError& error)> more;
};

}  // namespace velmira::headless
