// Scripts that drive a headless run: one step a line, times in emulated time.
#pragma once

#include <string>
#include <string_view>

#include "host/headless/script_steps.h"

// Parses a whole script; false with "line N: what is wrong" in error.
bool ParseScript(std::string_view text, Script& script, std::string& error);
