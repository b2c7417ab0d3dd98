// The messages a preview (velmira-issue preview) sends the window on a file
// descriptor, a line each, read without blocking between the program's
// frames:
//   issue DIR     a new build of the issue is in DIR: the window starts again
//                 on it, with the keys pressed so far replayed
//   problem TEXT  one line of what stopped the last build, shown over the
//                 picture until the next issue or clear
//   clear         the problems are gone
// When the descriptor is a socket the window answers "shown" on it each time
// a new build is back where the reader was, its picture on the screen.
#pragma once

#include <string>
#include <vector>

#include "host/files/line_reader.h"

namespace velmira::window {

struct FollowMessage {
  enum class Kind { Issue, Problem, Clear, Ended };
  Kind kind = Kind::Clear;
  std::string text;  // Issue: the folder; Problem: the line; Ended: why, when not its end
};

class FollowChannel {
 public:
  // fd -1: no preview; nothing is ever read.
  explicit FollowChannel(int fd = -1);
  int Fd() const { return ended_ ? -1 : fd_; }

  // Appends the whole lines that have arrived; lines that mean nothing are
  // skipped. The preview gone (the end of the stream, or an error) gives
  // one Ended and nothing after it; so does a line too long to be one.
  void Read(std::vector<FollowMessage>& messages);
  // Tells the preview a line; a preview that reads nothing back is no fault.
  void Say(const char* line) const;

 private:
  int fd_ = -1;
  bool ended_ = false;
  host::LineReader reader_;
};

}  // namespace velmira::window
