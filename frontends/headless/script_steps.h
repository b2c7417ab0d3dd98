// The steps of a script that drives a headless run, as the runner takes them;
// the script's text is parsed into these by the command (app/script.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"

enum class StepKind : uint8_t { Wait, Idle, Key, Type, Shot, Vram, Record, RecordStop, Quit };

// A key going down or up, reported to the keyboard as a window reports it.
struct KeyChange {
  ScanCode key = 0;
  bool down = false;
  bool operator==(const KeyChange&) const = default;
};

struct ScriptStep {
  StepKind kind = StepKind::Quit;
  int line = 0;                 // line number in the script, from 1
  EmulatedTime duration = 0;    // wait
  std::vector<KeyChange> keys;  // key, type: presses and releases, in order
  std::string file;             // shot, vram, record
  bool wide = false;            // record: in 4:3
};

struct Script {
  std::vector<ScriptStep> steps;
};

// Why a script was refused or its run stopped: the line of the step (from 1;
// 0 when no line of a script is to blame) and what is wrong.
struct ScriptError {
  int line = 0;
  std::string message;
};
