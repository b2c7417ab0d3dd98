// F11: animated GIF captures of what the window shows, saved in the capture
// folder as velmira-NNNN.gif; each start and save is reported on standard
// error, and the same words are returned for the window to show.
#pragma once

#include <string>

#include "host/gif/display_capture.h"

namespace velmira::window {

// Starts a capture into the first free velmira-NNNN.gif of folder (empty:
// the current folder; in 4:3), or saves the one running.
std::string ToggleCapture(host::DisplayCapture& capture, bool fourByThree,
                          const std::string& folder);
// Takes the frames due by now; a failure to write ends the capture and is
// reported (the words returned; empty when all went well).
std::string TakeCaptureFrames(host::DisplayCapture& capture);
// Saves a capture still running as the run ends.
std::string SaveRunningCapture(host::DisplayCapture& capture);

}  // namespace velmira::window
