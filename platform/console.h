// The text console and the end of the program. The program's console text is
// kept until the run ends, so a front end decides when it reaches the user.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmira::platform {

void ConsoleWriteText(std::string_view text);
void ConsoleWriteLineEnd();  // carriage return, line feed
const std::string& ConsoleOutput();

// Thrown to end the program: unwinds to whoever runs it. quiet means the run
// was stopped from outside (window closed, script ended): no console output.
struct ProgramEnded {
  int exitCode = 0;
  bool quiet = false;
};

// Ends the program with exitCode.
[[noreturn]] void EndProgram(int exitCode);
// The runtime's fatal error report, "Runtime error NNN at SSSS:OOOO." and a
// line end, then the end of the program with the error number as exit code.
[[noreturn]] void RuntimeError(uint16_t errorNumber, uint16_t segment, uint16_t offset);
// The error number of the runtime error that ended the program; 0 when none
// has since the reset.
uint16_t RuntimeErrorNumber();
// Ends the run from outside, as closing the window does.
[[noreturn]] void StopRun();

void ResetConsole();

}  // namespace velmira::platform
