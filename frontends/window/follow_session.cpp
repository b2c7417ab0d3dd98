#include "frontends/window/follow_session.h"

#include <cstdio>
#include <utility>

namespace velmira::window {

// The preview's messages that have arrived, as host events.
void FollowSession::Read(std::vector<HostEvent>& events) {
  std::vector<FollowMessage> messages;
  channel_.Read(messages);
  for (FollowMessage& message : messages) {
    switch (message.kind) {
      case FollowMessage::Kind::Issue:
        events.push_back(
            HostEvent{.kind = HostEventKind::NewBuild, .path = std::move(message.text)});
        break;
      case FollowMessage::Kind::Problem:
        events.push_back(
            HostEvent{.kind = HostEventKind::BuildProblem, .path = std::move(message.text)});
        break;
      case FollowMessage::Kind::Clear:
        events.push_back(HostEvent{HostEventKind::ClearProblems});
        break;
      case FollowMessage::Kind::Ended:
        // A preview that sent what is no line of its own is told of.
        if (!message.text.empty())
          std::fprintf(stderr, "velmira: --follow: %s\n", message.text.c_str());
        events.push_back(HostEvent{HostEventKind::Close});
        break;
    }
  }
}

void FollowSession::PostTo(HostEventQueue& events) {
  if (Fd() < 0) return;
  std::vector<HostEvent> followed;
  Read(followed);
  for (const HostEvent& message : followed) events.Post(message);
}

bool FollowSession::Next(HostEvent& event) {
  Read(waiting_);
  if (waiting_.empty()) return false;
  event = waiting_.front();
  waiting_.erase(waiting_.begin());
  return true;
}

void FollowSession::SayShown() {
  shownDue_ = false;
  channel_.Say("shown");
}

}  // namespace velmira::window
