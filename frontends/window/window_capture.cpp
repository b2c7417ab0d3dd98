/*
 * Makes one key both start and save a GIF capture: the DisplayCapture's own Running state decides
 * which, and nothing is remembered here. A start makes the folder, finds a free number and then
 * starts the capture on that path; the first step that fails ends the attempt with its reason.
 * While it runs, TakeCaptureFrames needs calling again and again, and SaveRunningCapture picks up
 * what is still running at the end.
 */
#include "frontends/window/window_capture.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "frontends/window/numbered_files.h"
#include "host/text/format.h"
#include "host/text/translation.h"

namespace velmira::window {

using namespace velmira::platform;
using namespace velmira::host;

namespace {

// Only the line on standard error gets the program's prefix; the caller gets the bare words back.
std::string Said(const std::string& message) {
  std::fprintf(stderr, "velmira: %s\n", message.c_str());
  return message;
}

// The file's name and its folder, as F12 names its files.
std::string NameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

std::string FolderOf(const std::string& path) {
  return ShownFolder(std::filesystem::path(path).parent_path().string());
}

std::string SaveCapture(DisplayCapture& capture) {
  // Read before Stop, so that the message does not depend on what Stop leaves in the capture.
  const std::string path = capture.Path();
  std::string error;
  if (capture.Stop(error)) {
    return Said(
        Format(Tr("capture saved as %s in %s"), NameOf(path).c_str(), FolderOf(path).c_str()));
  }
  return Said(Format(Tr("capture not saved: %s"), error.c_str()));
}

}  // namespace

std::string ToggleCapture(DisplayCapture& capture, bool fourByThree, const std::string& folder) {
  if (capture.Running()) return SaveCapture(capture);
  std::string error;
  if (!MakeFolder(folder, error)) return Said(Format(Tr("capture not started: %s"), error.c_str()));
  const int number = FirstFreeNumber(folder, {".gif"});
  // File numbers start at 1, which leaves 0 to mean that none is free.
  if (number == 0) {
    return Said(Format(Tr("capture not started: %s to %s are all taken"),
                       NumberedName(1, ".gif").c_str(),
                       NumberedName(kMostNumberedFiles, ".gif").c_str()));
  }
  const std::string path = InFolder(folder, NumberedName(number, ".gif"));
  if (!capture.Start(path, fourByThree, error)) {
    return Said(Format(Tr("capture not started: %s"), error.c_str()));
  }
  return Said(Format(Tr("capture started into %s in %s (F11 again saves it)"), NameOf(path).c_str(),
                     FolderOf(path).c_str()));
}

std::string TakeCaptureFrames(DisplayCapture& capture) {
  std::string error;
  if (!capture.TakeDueFrames(error))
    return Said(Format(Tr("capture not saved: %s"), error.c_str()));
  return "";
}

std::string SaveRunningCapture(DisplayCapture& capture) {
  if (capture.Running()) return SaveCapture(capture);
  return "";
}

}  // namespace velmira::window
