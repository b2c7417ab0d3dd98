// The steps of a script that drives a headless run, as the runner takes them;
// the script's text is parsed into these by the command (app/script.h).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"

enum class StepKind : uint8_t { Wait, Idle, Key, Type, Shot, Vram, Quit };

struct ScriptStep {
  StepKind kind = StepKind::Quit;
  int line = 0;                                         // line number in the script, from 1
  EmulatedTime duration = 0;                            // wait
  std::vector<std::pair<uint8_t, uint8_t>> keystrokes;  // key, type: (scan code, character)
  std::string file;                                     // shot, vram
};

struct Script {
  std::vector<ScriptStep> steps;
};
