#include "app/velmira.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "app/command_line.h"
#include "app/issue_folder.h"
#include "app/script.h"
#include "formats/issue_check.h"
#include "formats/reading.h"
#include "formats/runtime_error_line.h"
#include "frontends/headless/headless.h"
#include "frontends/window/window.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "shell/magazine.h"

namespace {

constexpr const char* kStandardInputName = "<stdin>";

bool ReadWholeFile(std::FILE* file, std::string& text) {
  char chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
  return !std::ferror(file);
}

// The script text of --script FILE ("-": standard input).
bool ReadScriptText(const std::string& file, std::string& text, std::string& error) {
  if (file == "-") {
    if (ReadWholeFile(stdin, text)) return true;
    error = std::string("cannot read standard input: ") + std::strerror(errno);
    return false;
  }
  std::FILE* opened = std::fopen(file.c_str(), "rb");
  bool read = opened && ReadWholeFile(opened, text);
  if (!read) error = "cannot read '" + file + "': " + std::strerror(errno);
  if (opened) std::fclose(opened);
  return read;
}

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

// --headless without a script: start, reach the first wait for a key, end.
Script FirstWaitForKeyScript() {
  Script script;
  ScriptStep idle;
  idle.kind = StepKind::Idle;
  script.steps.push_back(idle);
  return script;
}

int RunScripted(const MachineConfig& config, const Script& script, const std::string& scriptName) {
  HeadlessResult result = RunHeadless(RunMagazineProgram, config, script);
  if (!result.error.message.empty()) {
    std::cerr << AtScriptLine(scriptName, result.error) << "\n";
    return kExitRunFailed;
  }
  if (result.programEnded) WriteConsoleOutput(config);
  return result.exitStatus;
}

// The window opens the issue where its last reading left off; headless runs never do.
int RunWindowed(const CommandLine& commandLine) {
  std::string error;
  WindowOptions options = commandLine.window;
  options.readingFile = ReadingFileFor(commandLine.machine.issueFolder);
  int status = RunInWindow(RunMagazineProgram, commandLine.machine, options, error);
  if (!error.empty()) {
    std::cerr << "velmira: " << error << "\n";
    return status == 0 ? kExitRunFailed : status;
  }
  // The magazine writes to the console only as it ends by itself, so after a
  // closed window there is nothing here.
  WriteConsoleOutput(commandLine.machine);
  return status;
}

}  // namespace

int RunVelmira(int argc, const char* const* argv) {
  CommandLine commandLine;
  int status = 0;
  if (!ParseCommandLine(argc, argv, commandLine, std::cout, std::cerr, status)) return status;

  std::string error;
  if (commandLine.issueFolder.empty()) {
    if (!FindSampleIssue(ProgramFolder(argc > 0 ? argv[0] : nullptr),
                         commandLine.machine.issueFolder)) {
      std::cerr << "velmira: no sample issue found next to the program; give the folder of an "
                   "issue: velmira ISSUE_DIR\n";
      return kExitBadCommandLine;
    }
  } else if (!IssueFolderFor(commandLine.issueFolder, commandLine.machine.issueFolder, error)) {
    std::cerr << "velmira: " << error << "\n";
    return kExitBadCommandLine;
  }
  // A folder with none of the files is no issue at all; one with some of them
  // runs as the period program would, after the problems are named.
  const IssueCheck check = CheckIssue(commandLine.machine.issueFolder);
  if (check.filesFound == 0) {
    std::cerr << "velmira: " << NotAnIssueMessage(commandLine.machine.issueFolder) << "\n";
    return kExitBadCommandLine;
  }
  for (const std::string& problem : check.problems) std::cerr << "velmira: " << problem << "\n";

  if (!commandLine.headless) return RunWindowed(commandLine);
  if (commandLine.scriptFile.empty()) {
    return RunScripted(commandLine.machine, FirstWaitForKeyScript(), "velmira");
  }
  std::string text;
  if (!ReadScriptText(commandLine.scriptFile, text, error)) {
    std::cerr << "velmira: --script: " << error << "\n";
    return kExitBadCommandLine;
  }
  std::string scriptName =
      commandLine.scriptFile == "-" ? kStandardInputName : commandLine.scriptFile;
  Script script;
  ScriptError scriptError;
  if (!ParseScript(text, script, scriptError)) {
    std::cerr << AtScriptLine(scriptName, scriptError) << "\n";
    return kExitBadScript;
  }
  return RunScripted(commandLine.machine, script, scriptName);
}
