// The window's host events in one queue, taken where each kind belongs: the
// keys for the emulated keyboard at the program's keyboard checks (and at the
// retrace), the window's own keys and events (F11, F12, Alt+Enter, a redraw,
// closing) only at the retrace, between two of the program's frames and never
// inside a device call that charges emulated time. No SDL here: the window
// posts what SDL reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace velmira::window {

enum class HostEventKind : uint8_t {
  // For the emulated keyboard.
  Key,       // key went down or up
  KeysLost,  // the window lost the keyboard: no releases will come
  LockKeys,  // the window has the keyboard again, with the host's lock keys
  // Asks that become keys (host/display/pointer_keys.h).
  Click,     // the left button at (x, y) of the window
  Step,      // one notch of the wheel, forward or back
  Back,      // the right or back button, a gamepad's B
  TurnPage,  // a gamepad's shoulder button, forward or back
  // The window's own.
  ToggleFullscreen,  // Alt+Enter, a gamepad's Start
  Screenshot,        // F12
  ToggleCapture,     // F11
  ToggleHelp,        // F1: the host keys over the picture
  Pause,             // Pause: emulation stops until it is pressed again
  Redraw,            // resized or exposed
  Drop,              // a file or folder dropped onto the window
  // A preview's (follow_channel.h).
  NewBuild,       // the issue rebuilt, in path
  BuildProblem,   // a line of what stopped the last build, in path
  ClearProblems,  // the build works again
  Close,
};

struct HostEvent {
  HostEventKind kind = HostEventKind::Key;
  platform::ScanCode key = 0;  // Key
  bool down = false;
  bool capsLock = false;  // LockKeys
  bool numLock = false;
  int x = 0;  // Click
  int y = 0;
  bool forward = false;   // Step, TurnPage
  std::string path = {};  // Drop, NewBuild, BuildProblem
};

class HostEventQueue {
 public:
  void Post(const HostEvent& event) { events_.push_back(event); }
  bool Empty() const { return events_.empty(); }

  // At a keyboard check: hands take the events for the emulated keyboard, in
  // the order they came; the window's own stay queued for the retrace.
  template <class Take>
  void TakeKeyboardEvents(Take take) {
    std::size_t kept = 0;
    for (const HostEvent& event : events_) {
      if (ForTheKeyboard(event.kind)) {
        take(event);
      } else {
        events_[kept++] = event;
      }
    }
    events_.resize(kept);
  }

  // At the retrace: hands take every event, in the order they came. An event
  // is out of the queue before take sees it, so a take that ends the run
  // (closing) leaves nothing to act on twice.
  template <class Take>
  void TakeAll(Take take) {
    std::vector<HostEvent> taken;
    taken.swap(events_);
    for (const HostEvent& event : taken) take(event);
  }

 private:
  static bool ForTheKeyboard(HostEventKind kind) {
    return kind == HostEventKind::Key || kind == HostEventKind::KeysLost ||
           kind == HostEventKind::LockKeys || kind == HostEventKind::Click ||
           kind == HostEventKind::Step || kind == HostEventKind::Back ||
           kind == HostEventKind::TurnPage;
  }

  std::vector<HostEvent> events_;
};

}  // namespace velmira::window
