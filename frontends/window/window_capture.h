// F11: animated GIF captures of what the window shows, saved in the current
// folder as velmira-NNNN.gif; each start and save is reported on standard
// error.
#pragma once

#include "host/gif/display_recording.h"

// Starts a capture into the first free velmira-NNNN.gif (4:3 when wide), or
// saves the one running.
void ToggleCapture(DisplayRecording& recording, bool wide);
// Takes the frames due by now; a failure to write ends the capture and is
// reported.
void TakeCaptureFrames(DisplayRecording& recording);
// Saves a capture still running as the run ends.
void SaveRunningCapture(DisplayRecording& recording);
