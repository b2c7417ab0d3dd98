#include "frontends/window/window_capture.h"

#include <cstdio>
#include <string>

#include "frontends/window/numbered_files.h"

namespace {

void SaveCapture(DisplayRecording& recording) {
  const std::string path = recording.Path();
  std::string error;
  if (recording.Stop(error)) {
    std::fprintf(stderr, "velmira: capture saved as %s\n", path.c_str());
  } else {
    std::fprintf(stderr, "velmira: capture not saved: %s\n", error.c_str());
  }
}

}  // namespace

void ToggleCapture(DisplayRecording& recording, bool wide) {
  if (recording.Running()) {
    SaveCapture(recording);
    return;
  }
  const int number = FirstFreeNumber({".gif"});
  if (number == 0) {
    std::fprintf(stderr, "velmira: capture not started: %s to %s are all taken\n",
                 NumberedName(1, ".gif").c_str(), NumberedName(kMostNumberedFiles, ".gif").c_str());
    return;
  }
  const std::string path = NumberedName(number, ".gif");
  std::string error;
  if (!recording.Start(path, wide, error)) {
    std::fprintf(stderr, "velmira: capture not started: %s\n", error.c_str());
    return;
  }
  std::fprintf(stderr, "velmira: capture started into %s (F11 again saves it)\n", path.c_str());
}

void TakeCaptureFrames(DisplayRecording& recording) {
  std::string error;
  if (!recording.TakeDueFrames(error))
    std::fprintf(stderr, "velmira: capture not saved: %s\n", error.c_str());
}

void SaveRunningCapture(DisplayRecording& recording) {
  if (recording.Running()) SaveCapture(recording);
}
