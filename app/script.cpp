#include "app/script.h"

#include "app/key_names.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "platform/keyboard.h"

namespace velmira::app {

using namespace velmira::platform;
using namespace velmira::headless;

namespace {

// Longer waits are surely mistakes; the runner also stops any step at this age.
constexpr EmulatedTime kLongestWait = 10 * 60 * kPicosecondsPerSecond;
// With nine digits the scale is 10^9, the number of picoseconds in a millisecond; a tenth digit
// would no longer divide it.
constexpr size_t kMostFractionDigits = 9;

// The carriage return counts as a blank, so lines ending in CR LF parse like the others.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// Cuts off a comment; a quoted character such as '#' does not start one.
std::string_view WithoutComment(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i) {
    // In "key '#' # note" the first # is passed over with its quotes and the line is cut at the
    // second. Without a closing quote two places on, the quote is an ordinary character.
    if (line[i] == '\'' && i + 2 < line.size() && line[i + 2] == '\'') {
      i += 2;
    } else if (line[i] == '#') {
      return line.substr(0, i);
    }
  }
  return line;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Takes the first word off rest, and the blanks after it.
std::string_view TakeWord(std::string_view& rest) {
  size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  std::string_view word = rest.substr(0, end);
  rest = Trimmed(rest.substr(end));
  return word;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// 250ms, 2s, 1.5s, 0.25s, 10min: decimal digits, read exactly.
bool ParseTime(std::string_view word, EmulatedTime& time) {
  EmulatedTime unit = 0;
  // ms has to be tried before s, since 250ms ends with s as well.
  if (word.ends_with("ms")) {
    unit = kPicosecondsPerMillisecond;
    word.remove_suffix(2);
  } else if (word.ends_with("min")) {
    unit = 60 * kPicosecondsPerSecond;
    word.remove_suffix(3);
  } else if (word.ends_with("s")) {
    unit = kPicosecondsPerSecond;
    word.remove_suffix(1);
  } else {
    return false;
  }
  size_t dot = word.find('.');
  std::string_view whole = word.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? "" : word.substr(dot + 1);
  if (whole.empty() || whole.size() > 7) return false;
  if (dot != std::string_view::npos && (fraction.empty() || fraction.size() > kMostFractionDigits))
    return false;
  EmulatedTime wholeValue = 0;
  for (char c : whole) {
    if (!IsDigit(c)) return false;
    wholeValue = wholeValue * 10 + static_cast<EmulatedTime>(c - '0');
  }
  // 1.5s gives fractionValue 5 and fractionScale 10, and so 5 * (10^12 / 10) picoseconds on top of
  // one whole second.
  EmulatedTime fractionValue = 0;
  EmulatedTime fractionScale = 1;
  for (char c : fraction) {
    if (!IsDigit(c)) return false;
    fractionValue = fractionValue * 10 + static_cast<EmulatedTime>(c - '0');
    fractionScale *= 10;
  }
  // Both units are multiples of 10^9, so the fraction converts exactly.
  time = wholeValue * unit + fractionValue * (unit / fractionScale);
  return true;
}

std::string Quoted(std::string_view text) {
  return host::Joined({"'", text, "'"});
}

// A place written in quotes, as a shell command's --at would be ('odr:2',
// and '' for none), is the place inside them: no place has a quote.
std::string_view Unquoted(std::string_view word) {
  if (word.size() >= 2 && (word.front() == '\'' || word.front() == '"') &&
      word.back() == word.front()) {
    return word.substr(1, word.size() - 2);
  }
  return word;
}

bool EndsWithGif(std::string_view file) {
  // A bare ".gif" has no name before the ending and is refused; the test also keeps the
  // subtraction below from going under zero.
  if (file.size() <= 4) return false;
  std::string_view end = file.substr(file.size() - 4);
  return end == ".gif" || end == ".GIF" || end == ".Gif";
}

// Parses one step, text being the line without its comment and blanks, which
// starts at lineStart; an error says what is wrong.
bool ParseStep(std::string_view text, const char* lineStart, ScriptStep& step, std::string& error) {
  std::string_view rest = text;
  std::string_view name = TakeWord(rest);
  if (name == "wait") {
    step.kind = StepKind::Wait;
    if (!ParseTime(TakeWord(rest), step.duration) || !rest.empty()) {
      error = host::Tr("'wait' needs a time like 250ms, 2s, 1.5s or 10min");
      return false;
    }
    if (step.duration > kLongestWait) {
      error = host::Tr("'wait' may last 10 minutes at most");
      return false;
    }
  } else if (name == "idle" || name == "quit") {
    step.kind = name == "idle" ? StepKind::Idle : StepKind::Quit;
    if (!rest.empty()) {
      error = host::Format(host::Tr("'%s' takes nothing after it"), std::string(name).c_str());
      return false;
    }
  } else if (name == "key") {
    step.kind = StepKind::Key;
    if (rest.empty()) {
      error = host::Tr("'key' needs key names like up, down, left, right, enter, esc, H or 'M'");
      return false;
    }
    while (!rest.empty()) {
      std::string_view keyName = TakeWord(rest);
      // A quoted space is one name although it holds a blank.
      if (keyName == "'" && rest.starts_with("'")) {
        keyName = "' '";
        rest = Trimmed(rest.substr(1));
      }
      if (!PressNamedKey(keyName, step.keys)) {
        error = host::Format(host::Tr("unknown key %s"), Quoted(keyName).c_str());
        return false;
      }
    }
  } else if (name == "type") {
    step.kind = StepKind::Type;
    if (rest.empty()) {
      error = host::Tr("'type' needs the text to type");
      return false;
    }
    for (size_t i = 0; i < rest.size(); ++i) {
      if (!TypeCharacter(rest[i], step.keys)) {
        error = host::Format(
            host::Tr("'type' can type printable ASCII characters only, not the one at column %td"),
            rest.data() + i - lineStart + 1);
        return false;
      }
    }
  } else if (name == "shot" || name == "vram") {
    step.kind = name == "shot" ? StepKind::Shot : StepKind::Vram;
    if (rest.empty()) {
      error = host::Format(host::Tr("'%s' needs a file name"), std::string(name).c_str());
      return false;
    }
    step.file = std::string(rest);
  } else if (name == "at") {
    step.kind = StepKind::At;
    if (rest.empty() || rest.find_first_of(" \t") != std::string_view::npos) {
      error = host::Tr("'at' needs one place like main, second/3 or odr:2");
      return false;
    }
    step.file = std::string(Unquoted(rest));  // the place, until the parser finds its way
  } else if (name == "record") {
    if (rest == "stop") {
      step.kind = StepKind::RecordStop;
      return true;
    }
    step.kind = StepKind::Record;
    std::string_view file = rest;
    if (file.size() > 3 && file.ends_with("4x3") && IsBlank(file[file.size() - 4])) {
      step.fourByThree = true;
      file = Trimmed(file.substr(0, file.size() - 3));
    }
    if (!EndsWithGif(file)) {
      error = host::Tr(
          "'record' needs a file name ending in .gif (then 4x3 for a 4:3 capture), or stop");
      return false;
    }
    step.file = std::string(file);
  } else {
    error = host::Format(host::Tr("unknown step %s"), Quoted(name).c_str());
    return false;
  }
  return true;
}

}  // namespace

bool ScriptLineParser::Parse(std::string_view line, bool& isStep, ScriptStep& step,
                             ScriptError& error) {
  ++lineNumber_;
  isStep = false;
  // A byte-order mark an editor put before the first line is no part of it.
  if (lineNumber_ == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
  if (line.size() > kLongestScriptLine) {
    error = {lineNumber_,
             host::Format(host::Tr("the line is longer than %zu bytes"), kLongestScriptLine)};
    return false;
  }
  std::string_view content = Trimmed(WithoutComment(line));
  if (content.empty()) return true;
  step = ScriptStep{};
  step.line = lineNumber_;
  std::string what;
  bool parsed = ParseStep(content, line.data(), step, what);
  // One capture at a time, and a stop needs one to end.
  if (parsed && step.kind == StepKind::Record && recordingSince_ > 0) {
    what =
        host::Format(host::Tr("a capture is already running (from line %d); 'record stop' ends it"),
                     recordingSince_);
    parsed = false;
  } else if (parsed && step.kind == StepKind::RecordStop && recordingSince_ == 0) {
    what = host::Tr("'record stop' with no capture running");
    parsed = false;
  } else if (parsed && step.file.find('\0') != std::string::npos) {
    // The system would see the name only up to the NUL: another file.
    what = host::Tr("the file name holds a NUL byte");
    parsed = false;
  }
  if (parsed && step.kind == StepKind::At) parsed = FindWay(step, what);
  if (!parsed) {
    error = {lineNumber_, what};
    return false;
  }
  stepSeen_ = true;
  if (step.kind == StepKind::Record) recordingSince_ = lineNumber_;
  if (step.kind == StepKind::RecordStop) recordingSince_ = 0;
  isStep = true;
  return true;
}

void ScriptLineParser::KnowPlaces(const formats::PlaceMap* places, bool firstStepTaken) {
  places_ = places;
  stepSeen_ = stepSeen_ || firstStepTaken;
}

// An at step's keys, from the place it names.
bool ScriptLineParser::FindWay(ScriptStep& step, std::string& error) const {
  if (stepSeen_) {
    error = host::Tr("'at' goes only as the script's first step, before any other");
    return false;
  }
  formats::Place place;
  if (places_ == nullptr) {
    error = host::Tr("'at' needs an issue to find its places in");
    return false;
  }
  if (!places_->Parse(step.file, place, error)) return false;
  step.file.clear();
  for (ScanCode key : places_->WayTo(place)) {
    step.keys.push_back({key, true});
    step.keys.push_back({key, false});
  }
  return true;
}

bool ParseScript(std::string_view text, Script& script, ScriptError& error,
                 ScriptLineParser parser) {
  script = Script{};
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ScriptStep step;
    bool isStep = false;
    if (!parser.Parse(line, isStep, step, error)) return false;
    if (isStep) script.steps.push_back(std::move(step));
  }
  return true;
}

}  // namespace velmira::app
