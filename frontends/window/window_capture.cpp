#include "frontends/window/window_capture.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "frontends/window/numbered_files.h"

namespace velmira::window {

using namespace velmira::platform;
using namespace velmira::host;

namespace {

std::string Said(const std::string& message) {
  std::fprintf(stderr, "velmira: %s\n", message.c_str());
  return message;
}

// "NAME in FOLDER", as F12 names its files.
std::string NamedWithFolder(const std::string& path) {
  const std::filesystem::path file(path);
  return file.filename().string() + " in " + ShownFolder(file.parent_path().string());
}

std::string SaveCapture(DisplayCapture& capture) {
  const std::string path = capture.Path();
  std::string error;
  if (capture.Stop(error)) return Said("capture saved as " + NamedWithFolder(path));
  return Said("capture not saved: " + error);
}

}  // namespace

std::string ToggleCapture(DisplayCapture& capture, bool fourByThree, const std::string& folder) {
  if (capture.Running()) return SaveCapture(capture);
  std::string error;
  if (!MakeFolder(folder, error)) return Said("capture not started: " + error);
  const int number = FirstFreeNumber(folder, {".gif"});
  if (number == 0) {
    return Said("capture not started: " + NumberedName(1, ".gif") + " to " +
                NumberedName(kMostNumberedFiles, ".gif") + " are all taken");
  }
  const std::string path = InFolder(folder, NumberedName(number, ".gif"));
  if (!capture.Start(path, fourByThree, error)) return Said("capture not started: " + error);
  return Said("capture started into " + NamedWithFolder(path) + " (F11 again saves it)");
}

std::string TakeCaptureFrames(DisplayCapture& capture) {
  std::string error;
  if (!capture.TakeDueFrames(error)) return Said("capture not saved: " + error);
  return "";
}

std::string SaveRunningCapture(DisplayCapture& capture) {
  if (capture.Running()) return SaveCapture(capture);
  return "";
}

}  // namespace velmira::window
