// The X server gone (its session ended, the server killed, the connection
// cut) ends the reader as closing its window does: what the run keeps (a
// capture running, the reading) is saved first, and the status is 0. Left to
// itself Xlib would end the process with status 1 at once, a capture left
// half written beside its name.
#pragma once

#include <functional>

struct _XDisplay;

namespace velmira::window {

// From now on a lost connection to display calls save, says so on standard
// error and ends the process. One display at a time; save replaces the last.
void EndRunOnLostDisplay(_XDisplay* display, std::function<void()> save);

}  // namespace velmira::window
