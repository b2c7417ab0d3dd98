#include "frontends/window/window_capture.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "frontends/window/numbered_files.h"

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

std::string SaveCapture(DisplayRecording& recording) {
  const std::string path = recording.Path();
  std::string error;
  if (recording.Stop(error)) return Said("capture saved as " + NamedWithFolder(path));
  return Said("capture not saved: " + error);
}

}  // namespace

std::string ToggleCapture(DisplayRecording& recording, bool wide, const std::string& folder) {
  if (recording.Running()) return SaveCapture(recording);
  std::string error;
  if (!MakeFolder(folder, error)) return Said("capture not started: " + error);
  const int number = FirstFreeNumber(folder, {".gif"});
  if (number == 0) {
    return Said("capture not started: " + NumberedName(1, ".gif") + " to " +
                NumberedName(kMostNumberedFiles, ".gif") + " are all taken");
  }
  const std::string path = InFolder(folder, NumberedName(number, ".gif"));
  if (!recording.Start(path, wide, error)) return Said("capture not started: " + error);
  return Said("capture started into " + NamedWithFolder(path) + " (F11 again saves it)");
}

std::string TakeCaptureFrames(DisplayRecording& recording) {
  std::string error;
  if (!recording.TakeDueFrames(error)) return Said("capture not saved: " + error);
  return "";
}

std::string SaveRunningCapture(DisplayRecording& recording) {
  if (recording.Running()) return SaveCapture(recording);
  return "";
}
