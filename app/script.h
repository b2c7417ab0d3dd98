// Scripts that drive a headless run: one step a line, times in emulated time.
#pragma once

#include <string>
#include <string_view>

#include "frontends/headless/script_steps.h"

// Parses a whole script; false with the line and what is wrong in error.
bool ParseScript(std::string_view text, Script& script, ScriptError& error);
