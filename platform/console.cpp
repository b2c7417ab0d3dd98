#include "platform/console.h"

#include <cstdio>

#include "platform/clock.h"

namespace velmira::platform {

namespace {
std::string consoleText;
uint16_t runtimeErrorNumber = 0;
}  // namespace

void ConsoleWriteText(std::string_view text) {
  consoleText.append(text);
  ChargeCost(Cost::ConsoleWrite);
}

void ConsoleWriteLineEnd() {
  consoleText.append("\r\n");
  ChargeCost(Cost::ConsoleWrite);
}

const std::string& ConsoleOutput() {
  return consoleText;
}

void EndProgram(int exitCode) {
  throw ProgramEnded{exitCode, false};
}

// The report goes straight to the console without charging time, so no front
// end hook can run (and stop the run) between the report and the end.
void RuntimeError(uint16_t errorNumber, uint16_t segment, uint16_t offset) {
  char report[64];
  std::snprintf(report, sizeof report, "Runtime error %03u at %04X:%04X.\r\n",
                static_cast<unsigned>(errorNumber), static_cast<unsigned>(segment),
                static_cast<unsigned>(offset));
  consoleText.append(report);
  runtimeErrorNumber = errorNumber;
  throw ProgramEnded{errorNumber, false};
}

uint16_t RuntimeErrorNumber() {
  return runtimeErrorNumber;
}

void StopRun() {
  throw ProgramEnded{0, true};
}

void ResetConsole() {
  consoleText.clear();
  runtimeErrorNumber = 0;
}

}  // namespace velmira::platform
