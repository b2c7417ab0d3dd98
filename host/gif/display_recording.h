// Captures of the emulated display as animated GIF files: one frame for every
// 20 ms of emulated time (50 a second, the fastest rate browsers play as
// written), each the display as it stands when the front end first looks
// after that moment. A picture that does not change is not stored again: the
// frame before it is shown for longer. One capture runs at a time.
#pragma once

#include <string>

#include "platform/clock.h"

constexpr EmulatedTime kRecordingFramePeriod = 20 * kPicosecondsPerMillisecond;
// The size of a capture in 4:3, each pixel 2 wide and 2.4 tall.
constexpr int kWideRecordingWidth = 640;
constexpr int kWideRecordingHeight = 480;

// Starts a capture into path (320 x 200, or 4:3 when wide) and takes its
// first frame now. False with a message naming path when it cannot be
// written or a capture is already running.
bool StartRecording(const std::string& path, bool wide, std::string& error);
bool RecordingRunning();
// The file the running capture is saved as (a link's target, not the link).
const std::string& RecordingPath();
// Takes the frames that are due by now; the front end calls this from its
// refresh and keyboard hooks, before anything else it does there. False when
// writing failed: the capture is then abandoned and error says why.
bool TakeDueFrames(std::string& error);
// Takes the frames due by now and saves the capture, whose frames last as
// long as it ran in emulated time. False with a message naming the file.
bool StopRecording(std::string& error);
// Ends a running capture without saving it; nothing is left under its name.
void AbandonRecording();
