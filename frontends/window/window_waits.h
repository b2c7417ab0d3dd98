// How the window waits on a text screen of its own (window_screens.h): the
// issue's problems before the magazine starts, and the text screen after the
// program's end, its farewell or a runtime error's report. One wait for
// every such screen; what a screen does with each host event is a table
// (AnswerOf), kept apart from the waiting so that it can be read and tested
// without a window.
#pragma once

#include <cstdint>
#include <string>

#include "frontends/window/host_events.h"
#include "frontends/window/text_screen.h"

namespace velmira::window {

// The text screens the window waits on.
enum class WaitingScreen : uint8_t {
  Problems,  // any key starts the magazine, a drop reads that issue instead
  Goodbye,   // Enter reads it again, Esc ends; a drop or a preview's build reads that
};

// What a waiting screen does with a host event.
enum class WaitAnswer : uint8_t {
  Wait,           // nothing: the wait goes on
  Redraw,         // the screen is drawn again (resized, exposed)
  Fullscreen,     // fullscreen or a window, the screen drawn again
  Start,          // the wait ends: the magazine starts (again)
  End,            // the wait ends: the window ends (Esc, closing, a stop signal)
  TryIssue,       // a drop or a preview's new build: read if it is an issue
  BuildProblems,  // a preview's build problems changed: kept for the next run
};

WaitAnswer AnswerOf(WaitingScreen screen, const HostEvent& event);

// What a wait asks of the window.
class ScreenWaitHost {
 public:
  // The next host event, waiting for one. A stop signal (SIGTERM, ...) comes
  // as a Close, so that the screen ends on the first one.
  virtual HostEvent NextHostEvent() = 0;
  virtual void ShowText(const TextScreen& shown) = 0;
  virtual void ToggleFullscreen() = 0;
  // A Drop or a NewBuild: true when it is an issue, which then runs next;
  // else refusal may say why, which the screen then shows under its line.
  virtual bool TakeIssue(const HostEvent& event, std::string& refusal) = 0;
  // A BuildProblem or a ClearProblems.
  virtual void TakeBuildProblems(const HostEvent& event) = 0;

 protected:
  ~ScreenWaitHost() = default;
};

// Shows the screen and waits on it: true when the magazine is to start
// (again), false when the window is to end.
bool WaitOnScreen(ScreenWaitHost& host, const TextScreen& shown, WaitingScreen screen);

}  // namespace velmira::window
