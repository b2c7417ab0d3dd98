// Scripts as their lines arrive from a pipe, on any text: the steps and the
// refusal (line and words) are those of the whole text parsed at once, lines
// of any length included, and nothing is kept beyond a line.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "app/script.h"
#include "app/script_file.h"
#include "tests/fuzz/fuzz_support.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::headless;
using namespace velmira::app;

namespace {

// A pipe holds this much without a reader: the text is written whole first.
constexpr size_t kMostBytes = 60000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMostBytes) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Script whole;
  ScriptError wholeError;
  const bool parsed = ParseScript(text, whole, wholeError);

  int ends[2];
  FUZZ_CHECK(pipe(ends) == 0, "no pipe");
  FUZZ_CHECK(write(ends[1], data, size) == static_cast<ssize_t>(size), "the pipe took less");
  close(ends[1]);
  ScriptFile file;
  std::string error;
  FUZZ_CHECK(file.Open("/dev/fd/" + std::to_string(ends[0]), error), "%s", error.c_str());
  close(ends[0]);
  FUZZ_CHECK(file.Streamed(), "a pipe read whole");
  ScriptStep step;
  ScriptError lineError;
  size_t steps = 0;
  while (file.Next(step, lineError)) {
    FUZZ_CHECK(steps < whole.steps.size() || !parsed, "more steps than the whole text has");
    if (steps < whole.steps.size()) {
      const ScriptStep& same = whole.steps[steps];
      FUZZ_CHECK(step.line == same.line && step.kind == same.kind && step.file == same.file &&
                     step.keys == same.keys && step.duration == same.duration &&
                     step.fourByThree == same.fourByThree,
                 "step %zu (line %d) differs", steps, step.line);
    }
    ++steps;
  }
  if (parsed) {
    FUZZ_CHECK(lineError.message.empty(), "a line refused: %s", lineError.message.c_str());
    FUZZ_CHECK(steps == whole.steps.size(), "%zu steps, not %zu", steps, whole.steps.size());
  } else {
    FUZZ_CHECK(lineError.line == wholeError.line && lineError.message == wholeError.message,
               "line %d: %s, not line %d: %s", lineError.line, lineError.message.c_str(),
               wholeError.line, wholeError.message.c_str());
  }
  return 0;
}
