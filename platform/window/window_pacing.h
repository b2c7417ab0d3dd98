// Keeps real time in step with emulated time: the window sleeps until the
// host clock reaches the emulated time of the frame it is about to show.
#pragma once

#include "platform/clock.h"

// The host may fall this far behind before the pacing gives up catching up
// and starts counting afresh from now.
constexpr EmulatedTime kMostPacingLag = 100 * kPicosecondsPerMillisecond;

// Starts counting real time from now, at emulated time now. unpaced runs as
// fast as the host goes and shows at most displayHz pictures a second.
void StartPacing(EmulatedTime now, bool unpaced, int displayHz);
// Sleeps (never spins) until real time has caught up with emulated time now;
// returns at once when unpaced.
void WaitForRealTime(EmulatedTime now);
// Whether a picture should be shown now: always when paced; when unpaced, once
// a display refresh has passed since the last picture shown.
bool PictureDue();
