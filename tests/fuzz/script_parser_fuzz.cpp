// The script parser on any text: it accepts or refuses without crashing; an
// accepted script has steps in line order that the runner can carry out, and
// a refusal names a line of the text.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/script.h"
#include "tests/fuzz/fuzz_support.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::headless;
using namespace velmira::app;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  Script script;
  ScriptError error;
  if (!ParseScript(text, script, error)) {
    FUZZ_CHECK(error.line >= 1 && error.line <= lines, "refusal names line %d of %d", error.line,
               lines);
    FUZZ_CHECK(!error.message.empty(), "refusal on line %d says nothing", error.line);
    return 0;
  }
  FUZZ_CHECK(error.message.empty(), "an accepted script with an error: %s", error.message.c_str());
  int previous = 0;
  bool capture = false;
  for (const ScriptStep& step : script.steps) {
    FUZZ_CHECK(step.line > previous && step.line <= lines, "step on line %d after %d", step.line,
               previous);
    previous = step.line;
    switch (step.kind) {
      case StepKind::Wait:
        FUZZ_CHECK(step.duration <= 10 * 60 * kPicosecondsPerSecond, "wait beyond 10 minutes");
        break;
      case StepKind::Key:
      case StepKind::Type:
        FUZZ_CHECK(!step.keys.empty(), "key step without keys on line %d", step.line);
        break;
      case StepKind::Shot:
      case StepKind::Vram:
        FUZZ_CHECK(!step.file.empty(), "picture step without a file on line %d", step.line);
        break;
      case StepKind::Record:
        FUZZ_CHECK(!capture, "a second record on line %d", step.line);
        FUZZ_CHECK(step.file.size() > 4, "record without a file on line %d", step.line);
        capture = true;
        break;
      case StepKind::RecordStop:
        FUZZ_CHECK(capture, "record stop without a capture on line %d", step.line);
        capture = false;
        break;
      case StepKind::At:
        FUZZ_CHECK(false, "'at' accepted on line %d with no issue to find places in", step.line);
        break;
      case StepKind::Idle:
      case StepKind::Quit:
        break;
    }
  }
  // The same text parses the same way again.
  Script again;
  FUZZ_CHECK(ParseScript(text, again, error) && again.steps.size() == script.steps.size(),
             "a second parse differs");
  return 0;
}
