// A preview's follow channel as the window's host events: a new build, a line
// of what stopped one, the problems cleared, and the preview gone (which
// closes the window). The window acts on them where it acts on its own
// events, and tells the preview once a new build is back where the reader was.
#pragma once

#include <vector>

#include "frontends/window/follow_channel.h"
#include "frontends/window/host_events.h"

namespace velmira::window {

class FollowSession {
 public:
  // fd -1: no preview; nothing is ever read or said.
  explicit FollowSession(int fd) : channel_(fd) {}
  int Fd() const { return channel_.Fd(); }

  // While the program runs: the messages that have arrived, posted.
  void PostTo(HostEventQueue& events);
  // While the window waits for a host event: the next message, read before
  // anything else; false when none has come.
  bool Next(HostEvent& event);

  // As the program starts: when nothing is replayed, a new build is back once
  // the program first waits for a key.
  void Started(bool replaying) { shownDue_ = !replaying && Fd() >= 0; }
  // Whether the preview is still to hear that a build is shown.
  bool ShownDue() const { return shownDue_; }
  // Tells the preview the new build is on the screen.
  void SayShown();

 private:
  void Read(std::vector<HostEvent>& events);

  FollowChannel channel_;
  bool shownDue_ = false;
  std::vector<HostEvent> waiting_;  // read while waiting for a host event
};

}  // namespace velmira::window
