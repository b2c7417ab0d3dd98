#include "app/velmira.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <vector>

#include "app/command_line.h"
#include "app/issue_folder.h"
#include "app/script.h"
#include "app/script_file.h"
#include "app/settings.h"
#include "formats/issue_check.h"
#include "formats/opened_issue.h"
#include "formats/place.h"
#include "formats/runtime_error_line.h"
#include "frontends/headless/headless.h"
#include "frontends/window/console_font.h"
#include "frontends/window/window.h"
#include "host/files/file_bytes.h"
#include "host/files/stop_signals.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "host/text/utf8.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "screen/screen.h"
#include "shell/magazine.h"
#include "shell/place_report.h"

namespace velmira::app {

using namespace velmira::platform;
using namespace velmira::shell;
using namespace velmira::host;
using namespace velmira::formats;
using namespace velmira::window;
using namespace velmira::headless;

namespace {

constexpr const char* kStandardInputName = "<stdin>";

// An error of the script parser or runner as "FILE:N: what".
std::string AtScriptLine(const std::string& scriptName, const ScriptError& error) {
  if (error.line > 0) return scriptName + ":" + std::to_string(error.line) + ": " + error.message;
  return "velmira: " + error.message;
}

// The program's console text as it wrote it; on a terminal the line is then
// ended, as the DOS prompt began on a new line. After a runtime error's report
// one line on stderr says in words what went wrong.
void WriteConsoleOutput(const MachineConfig& config) {
  const std::string& text = ConsoleOutput();
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (!text.empty() && text.back() != '\n' && isatty(STDOUT_FILENO)) std::fputc('\n', stdout);
  std::fflush(stdout);
  const std::string line = RuntimeErrorLine(config.issueFolder, config.heapBytes);
  if (!line.empty()) std::cerr << "velmira: " << line << "\n";
}

// --headless without a script: start, reach the first wait for a key (at
// the place --at names, with one), end.
Script FirstWaitForKeyScript(const std::vector<ScanCode>* way) {
  Script script;
  ScriptStep step;
  step.kind = way != nullptr ? StepKind::At : StepKind::Idle;
  if (way != nullptr) {
    for (ScanCode key : *way) {
      step.keys.push_back({key, true});
      step.keys.push_back({key, false});
    }
  }
  script.steps.push_back(step);
  return script;
}

// The status of a run that a stop signal ended: 128 + its number, as a shell
// gives for a program the signal ends.
int StoppedStatus() {
  return 128 + StopSignal();
}

int RunScripted(const MachineConfig& config, const Script& script, const std::string& scriptName) {
  HeadlessResult result = RunHeadless(RunMagazineProgram, config, script);
  if (!result.error.message.empty()) {
    std::cerr << AtScriptLine(scriptName, result.error) << "\n";
    if (StopSignal() != 0) return StoppedStatus();
    return result.badScript ? kExitBadScript : kExitRunFailed;
  }
  if (StopSignal() != 0) return StoppedStatus();
  if (result.programEnded) WriteConsoleOutput(config);
  return result.exitStatus;
}

// A file or folder dropped onto the window, or a preview's new build: read
// when it is an issue.
bool CheckIssueToRun(const std::string& path, IssueToRun& issue, std::string& error) {
  if (!IssueFolderFor(path, issue.folder, error, PathFrom::Drop)) return false;
  const OpenedIssue opened = OpenIssue(issue.folder);
  if (!opened.IsIssue()) {
    error = NotAnIssueMessage(issue.folder);
    return false;
  }
  // Shown before it runs: what is wrong, not issue.ini's warnings.
  issue.problems = opened.check.problems;
  issue.outlook = opened.check.outlook;
  issue.problems.insert(issue.problems.end(), opened.ini.errors.begin(), opened.ini.errors.end());
  issue.start = opened.start;
  issue.words = opened.ini.words;
  issue.readingFile = opened.readingFile;
  // A dropped name is anyone's: what it holds must not reach the terminal as control characters.
  for (const std::string& message : opened.Messages()) {
    std::cerr << "velmira: " << WithControlsShown(message) << "\n";
  }
  return true;
}

// The window's settings file under what the command line gave; false when a
// file that --config names cannot be read.
bool ReadSettings(CommandLine& commandLine) {
  const bool named = !commandLine.configFile.empty();
  const std::string path = named ? commandLine.configFile : DefaultSettingsPath();
  if (!path.empty()) {
    std::string text;
    std::error_code failure;
    if (named || std::filesystem::exists(path, failure)) {
      std::string error;
      std::vector<uint8_t> bytes;
      if (!ReadFileBytes(path, bytes, error)) {
        std::cerr << "velmira: " << (named ? "--config: " : "settings: ")
                  << host::Format(host::Tr("cannot read '%s': %s"), path.c_str(), error.c_str())
                  << "\n";
        if (named) return false;
      }
      text.assign(bytes.begin(), bytes.end());
    }
    std::vector<std::string> warnings;
    ApplySettings(text, path, commandLine, warnings);
    for (const std::string& warning : warnings) {
      std::cerr << warning << "\n";
      commandLine.window.warnings.push_back(warning);
    }
  }
  if (!commandLine.given.captureFolder && commandLine.window.captureFolder.empty()) {
    commandLine.window.captureFolder = DefaultCaptureFolder(isatty(STDERR_FILENO) != 0);
  } else {
    commandLine.window.captureFolder = WithHome(commandLine.window.captureFolder);
  }
  return true;
}

// The window opens the issue where its last reading left off; headless runs never do.
int RunWindowed(CommandLine& commandLine, const OpenedIssue& issue) {
  std::string error;
  WindowOptions& window = commandLine.window;
  // A preview's builds keep no reading: each preview starts at the beginning.
  if (window.followFd < 0) window.readingFile = issue.readingFile;
  for (const std::string& warning : commandLine.warnings) window.warnings.push_back(warning);
  window.problems = issue.check.problems;
  window.outlook = issue.check.outlook;
  // The magazine writes to the console only as it ends by itself, so after a
  // closed window there is nothing; each end's text is written as it ends.
  window.programEnded = [](const MachineConfig& config) { WriteConsoleOutput(config); };
  window.endInWords = [](const MachineConfig& config) {
    return RuntimeErrorLine(config.issueFolder, config.heapBytes);
  };
  window.checkIssue = CheckIssueToRun;
  // Without the console font the window writes in the magazine's own.
  SetFallbackGlyphs(screen::Font);
  int status = RunInWindow(RunMagazineProgram, commandLine.machine, window, error);
  if (StopSignal() != 0) return StoppedStatus();
  if (!error.empty()) {
    std::cerr << "velmira: " << error << "\n";
    return status == 0 ? kExitRunFailed : status;
  }
  return status;
}

}  // namespace

int RunVelmira(int argc, const char* const* argv) {
  // From here a stop signal ends a run as its end does (a capture saved).
  CatchStopSignals(false);
  CommandLine commandLine;
  int status = 0;
  if (!ParseCommandLine(argc, argv, commandLine, std::cout, std::cerr, status)) return status;

  std::string error;
  // Headless and script runs stay the same wherever they run.
  if (!commandLine.headless && !ReadSettings(commandLine)) return kExitBadCommandLine;
  if (commandLine.issueFolder.empty()) {
    if (!FindSampleIssue(ProgramFolder(argc > 0 ? argv[0] : nullptr),
                         commandLine.machine.issueFolder)) {
      std::cerr << "velmira: "
                << host::Tr(
                       "no sample issue found next to the program; give the folder of an "
                       "issue: velmira ISSUE_DIR")
                << "\n";
      return kExitBadCommandLine;
    }
  } else if (!IssueFolderFor(commandLine.issueFolder, commandLine.machine.issueFolder, error)) {
    std::cerr << "velmira: " << error << "\n";
    return kExitBadCommandLine;
  }
  const OpenedIssue issue = OpenIssue(commandLine.machine.issueFolder);
  for (const std::string& message : issue.Messages()) std::cerr << "velmira: " << message << "\n";
  if (!issue.IsIssue()) return kExitBadCommandLine;
  commandLine.machine.start = issue.start;
  commandLine.window.words = issue.ini.words;
  commandLine.window.map = MagazineMap();
  const PlaceMap places(commandLine.window.map, commandLine.machine.issueFolder);
  if (commandLine.at) {
    Place place;
    if (!places.Parse(*commandLine.at, place, error)) {
      std::cerr << "velmira: --at: " << error << "\n";
      return kExitBadCommandLine;
    }
    commandLine.window.at = place;
  }
  std::vector<ScanCode> way;
  if (commandLine.window.at) way = places.WayTo(*commandLine.window.at);
  const bool at = commandLine.window.at.has_value();

  if (!commandLine.headless) return RunWindowed(commandLine, issue);
  if (commandLine.scriptFile.empty()) {
    return RunScripted(commandLine.machine, FirstWaitForKeyScript(at ? &way : nullptr), "velmira");
  }
  const bool fromStandardInput = commandLine.scriptFile == "-";
  const std::string scriptName = fromStandardInput ? kStandardInputName : commandLine.scriptFile;
  ScriptFile file;
  file.KnowPlaces(&places, at);
  if (!file.Open(commandLine.scriptFile, error)) {
    // A stop signal while a pipe by name waits for its writer.
    if (StopSignal() != 0) return StoppedStatus();
    std::cerr << "velmira: --script: "
              << (fromStandardInput
                      ? host::Format(host::Tr("cannot read standard input: %s"), error.c_str())
                      : host::Format(host::Tr("cannot read '%s': %s"), scriptName.c_str(),
                                     error.c_str()))
              << "\n";
    return kExitBadCommandLine;
  }
  // --at goes before the script's steps.
  Script script;
  if (at) script.steps = FirstWaitForKeyScript(&way).steps;
  if (file.Streamed()) {
    // Each step runs as its line arrives.
    script.more = [&file](ScriptStep& step, ScriptError& failure) {
      return file.Next(step, failure);
    };
    return RunScripted(commandLine.machine, script, scriptName);
  }
  ScriptError scriptError;
  Script read;
  if (!file.Read(read, scriptError)) {
    if (StopSignal() != 0) return StoppedStatus();
    if (scriptError.line == 0)
      scriptError.message = "--script '" + scriptName + "': " + scriptError.message;
    std::cerr << AtScriptLine(scriptName, scriptError) << "\n";
    return kExitBadScript;
  }
  script.steps.insert(script.steps.end(), read.steps.begin(), read.steps.end());
  return RunScripted(commandLine.machine, script, scriptName);
}

}  // namespace velmira::app
