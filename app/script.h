// Scripts that drive a headless run: one step a line, times in emulated time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.h"

enum class StepKind : uint8_t { Wait, Idle, Key, Type, Shot, Vram, Quit };

struct ScriptStep {
  StepKind kind = StepKind::Quit;
  int line = 0;                 // line number in the script, from 1
  EmulatedTime duration = 0;    // wait
  std::vector<std::pair<uint8_t, uint8_t>> keystrokes;  // key, type: (scan code, character)
  std::string file;             // shot, vram
};

struct Script {
  std::vector<ScriptStep> steps;
};

// Parses a whole script; false with "line N: what is wrong" in error.
bool ParseScript(std::string_view text, Script& script, std::string& error);
