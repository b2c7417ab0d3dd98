// Scripts that drive a headless run: one step a line, times in emulated time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "formats/place.h"
#include "frontends/headless/script_steps.h"
#include "host/files/line_reader.h"

namespace velmira::app {

// The longest line a script may hold, in bytes without its line feed: the
// longest any line read from a descriptor may be.
constexpr size_t kLongestScriptLine = host::kLongestLine;

// Parses a script a line at a time, as its lines arrive, keeping what a line
// depends on of the lines before it (the capture running).
class ScriptLineParser {
 public:
  // Parses the next line (without its line feed): false with its number and
  // what is wrong in error; else isStep says whether it held a step (blank
  // and comment lines hold none).
  bool Parse(std::string_view line, bool& isStep, headless::ScriptStep& step,
             headless::ScriptError& error);
  int LineNumber() const { return lineNumber_; }
  // The places of the issue the script runs on, for its step `at` (none:
  // `at` is refused); firstStepTaken: the run's first step comes before the
  // script (--at), so the script's own `at` is refused.
  void KnowPlaces(const formats::PlaceMap* places, bool firstStepTaken = false);

 private:
  bool FindWay(headless::ScriptStep& step, std::string& error) const;

  const formats::PlaceMap* places_ = nullptr;
  bool stepSeen_ = false;  // a step came before: `at` may come no more
  int lineNumber_ = 0;
  int recordingSince_ = 0;  // the line of the record step whose capture runs
};

// Parses a whole script with parser (one that knows the places,
// say); false with the line and what is wrong in error.
bool ParseScript(std::string_view text, headless::Script& script, headless::ScriptError& error,
                 ScriptLineParser parser = {});

}  // namespace velmira::app
