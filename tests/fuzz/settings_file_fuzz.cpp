// velmira.conf on any text: every warning names the file and a line of the
// text, and what it sets is a value the window can use (a scale from 1 to
// 16 or auto, a speed in range, a capture folder without its comment).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/settings.h"
#include "tests/fuzz/fuzz_support.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::app;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  CommandLine commandLine;
  std::vector<std::string> warnings;
  ApplySettings(text, "velmira.conf", commandLine, warnings);
  for (const std::string& warning : warnings) {
    size_t line = 0;
    FUZZ_CHECK(std::sscanf(warning.c_str(), "velmira.conf:%zu: ", &line) == 1,
               "a warning that names no line: %s", warning.c_str());
    FUZZ_CHECK(line >= 1 && line <= lines, "a warning on line %zu of %zu", line, lines);
    FUZZ_CHECK(warning.size() > warning.find(": ") + 2, "a warning that says nothing");
  }
  FUZZ_CHECK(warnings.size() <= lines, "%zu warnings for %zu lines", warnings.size(), lines);
  const auto& window = commandLine.window;
  FUZZ_CHECK(window.scale >= 0 && window.scale <= 16, "scale %d", window.scale);
  const double speed = commandLine.machine.speed;
  FUZZ_CHECK(speed >= 0.01 && speed <= 100, "speed %g", speed);
  // A folder kept is a value without its comment or the blanks around it.
  const std::string& folder = window.captureFolder;
  if (!folder.empty()) {
    FUZZ_CHECK(folder.find(" #") == std::string::npos && folder.find("\t#") == std::string::npos,
               "a comment kept in the capture folder: %s", folder.c_str());
    FUZZ_CHECK(folder.front() != ' ' && folder.back() != ' ' && folder.back() != '\t',
               "blanks kept around the capture folder: '%s'", folder.c_str());
  }
  return 0;
}
