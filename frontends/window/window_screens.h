// What the window shows of its own instead of, or over, the program's picture:
// the problems before the magazine starts, the text screen DOS left
// with the window's line under it after the program's end, and the boxes over
// the picture (messages, a preview build's problems, the host keys on F1, the
// pause). Here the screens are made; the window shows them, and waits on
// them as window_waits.h says.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/window/text_screen.h"
#include "frontends/window/window_picture.h"

namespace velmira::window {

// DOS's text screen, and the window's own line under it.
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

// The problems, each wrapped, with the line that starts the magazine.
// What a reader will see because of them (outlook) comes first, in yellow.
TextScreen ProblemsScreen(const std::vector<std::string>& problems,
                          const std::vector<std::string>& outlook = {});
// The console as the program left it (its farewell, the issue's, in the
// letters it was given in), what its end means in words (a runtime error's
// explanation; may be empty) under it, and the line that runs it again or
// ends the window.
TextScreen GoodbyeScreen(std::string_view console, std::string_view farewell, int exitStatus,
                         std::string_view inWords);
// A text screen with a message in a row of its own under it (a drop the
// screen did not take), cut at the screen's width.
TextScreen WithMessageLine(const TextScreen& screen, const std::string& message);

// The boxes over the picture and what they show.
class WindowOverlay {
 public:
  using RealClock = std::chrono::steady_clock;

  // A message for a few seconds, the newest three at once; none for empty.
  // True when the boxes changed.
  bool ShowMessage(const std::string& text);
  // True when messages whose time ended went.
  bool EndOldMessages();
  void ForgetMessage(const std::string& text);
  void ClearMessages() { messages_.clear(); }

  std::vector<OverlayBox> Boxes() const;

  bool helpShown = false;                  // F1: the host keys
  bool paused = false;                     // Pause
  std::vector<std::string> buildProblems;  // what stopped a preview's last build

 private:
  struct Message {
    std::string text;
    RealClock::time_point until;
  };
  std::vector<Message> messages_;
};

}  // namespace velmira::window
