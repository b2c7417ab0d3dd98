// F11: animated GIF captures of what the window shows, saved in the capture
// folder as velmira-NNNN.gif; each start and save is reported on standard
// error, and the same words are returned for the window to show.
#pragma once

#include <string>

#include "host/gif/display_recording.h"

// Starts a capture into the first free velmira-NNNN.gif of folder (empty:
// the current folder; 4:3 when wide), or saves the one running.
std::string ToggleCapture(DisplayRecording& recording, bool wide, const std::string& folder);
// Takes the frames due by now; a failure to write ends the capture and is
// reported (the words returned; empty when all went well).
std::string TakeCaptureFrames(DisplayRecording& recording);
// Saves a capture still running as the run ends.
std::string SaveRunningCapture(DisplayRecording& recording);
