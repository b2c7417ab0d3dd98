#include "frontends/window/window_waits.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using namespace velmira::window;
using velmira::platform::kExtendedKey;
using velmira::platform::kPcKeyCapsLock;
using velmira::platform::kPcKeyEnter;
using velmira::platform::kPcKeyEscape;
using velmira::platform::kPcKeyLeftAlt;
using velmira::platform::kPcKeyLeftCtrl;
using velmira::platform::kPcKeyRightShift;

namespace {

HostEvent Key(velmira::platform::ScanCode key, bool down = true) {
  HostEvent event;
  event.key = key;
  event.down = down;
  return event;
}

HostEvent Event(HostEventKind kind, std::string path = "") {
  HostEvent event;
  event.kind = kind;
  event.path = std::move(path);
  return event;
}

constexpr velmira::platform::ScanCode kKeySpace = 0x39;

// What each screen does with the events that reach it: the problems start
// on any key that gives a keystroke (not Shift, Ctrl, Alt or a lock key); the
// text screen after the end answers Enter and Esc only, and reads a
// preview's builds; both read drops. Both end on
// closing (as on a stop signal) and keep themselves through fullscreen and
// redraws.
TEST(WindowWaitsTest, EachScreenAnswersItsEvents) {
  struct Case {
    const char* what;
    HostEvent event;
    WaitAnswer problems;
    WaitAnswer goodbye;
  };
  const Case cases[] = {
      {"close", Event(HostEventKind::Close), WaitAnswer::End, WaitAnswer::End},
      {"fullscreen", Event(HostEventKind::ToggleFullscreen), WaitAnswer::Fullscreen,
       WaitAnswer::Fullscreen},
      {"redraw", Event(HostEventKind::Redraw), WaitAnswer::Redraw, WaitAnswer::Redraw},
      {"space down", Key(kKeySpace), WaitAnswer::Start, WaitAnswer::Wait},
      {"space up", Key(kKeySpace, false), WaitAnswer::Wait, WaitAnswer::Wait},
      {"Esc down", Key(kPcKeyEscape), WaitAnswer::Start, WaitAnswer::End},
      {"Esc up", Key(kPcKeyEscape, false), WaitAnswer::Wait, WaitAnswer::Wait},
      {"Enter down", Key(kPcKeyEnter), WaitAnswer::Start, WaitAnswer::Start},
      {"Enter up", Key(kPcKeyEnter, false), WaitAnswer::Wait, WaitAnswer::Wait},
      {"keypad Enter", Key(kExtendedKey | kPcKeyEnter), WaitAnswer::Start, WaitAnswer::Start},
      {"Alt", Key(kPcKeyLeftAlt), WaitAnswer::Wait, WaitAnswer::Wait},
      {"right Alt", Key(kExtendedKey | kPcKeyLeftAlt), WaitAnswer::Wait, WaitAnswer::Wait},
      {"Shift", Key(kPcKeyRightShift), WaitAnswer::Wait, WaitAnswer::Wait},
      {"right Ctrl", Key(kExtendedKey | kPcKeyLeftCtrl), WaitAnswer::Wait, WaitAnswer::Wait},
      {"Caps Lock", Key(kPcKeyCapsLock), WaitAnswer::Wait, WaitAnswer::Wait},
      {"keypad /", Key(kExtendedKey | 0x35), WaitAnswer::Start, WaitAnswer::Wait},
      {"drop", Event(HostEventKind::Drop, "x"), WaitAnswer::TryIssue, WaitAnswer::TryIssue},
      {"new build", Event(HostEventKind::NewBuild, "x"), WaitAnswer::Wait, WaitAnswer::TryIssue},
      {"build problem", Event(HostEventKind::BuildProblem, "x"), WaitAnswer::Wait,
       WaitAnswer::BuildProblems},
      {"problems cleared", Event(HostEventKind::ClearProblems), WaitAnswer::Wait,
       WaitAnswer::BuildProblems},
      {"click", Event(HostEventKind::Click), WaitAnswer::Wait, WaitAnswer::Wait},
      {"F12", Event(HostEventKind::Screenshot), WaitAnswer::Wait, WaitAnswer::Wait},
      {"Pause", Event(HostEventKind::Pause), WaitAnswer::Wait, WaitAnswer::Wait},
      {"keys lost", Event(HostEventKind::KeysLost), WaitAnswer::Wait, WaitAnswer::Wait},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AnswerOf(WaitingScreen::Problems, c.event), c.problems);
    EXPECT_EQ(AnswerOf(WaitingScreen::Goodbye, c.event), c.goodbye);
  }
}

// A window of scripted events that writes down what the wait asked of it.
class ScriptedHost : public ScreenWaitHost {
 public:
  explicit ScriptedHost(std::deque<HostEvent> events) : events_(std::move(events)) {}

  HostEvent NextHostEvent() override {
    // A wait that asks past the script has missed its end.
    if (events_.empty()) {
      ADD_FAILURE() << "the wait asked for more events than came";
      return Event(HostEventKind::Close);
    }
    HostEvent event = events_.front();
    events_.pop_front();
    return event;
  }
  // A screen is written down by its last row: the window's line, or under
  // it why a drop was none.
  void ShowText(const TextScreen& shown) override {
    std::string last;
    for (int column = 0; column < shown.Columns(); ++column) {
      last += static_cast<char>(shown.At(column, shown.Rows() - 1).c);
    }
    last.erase(last.find_last_not_of(' ') + 1);
    log.push_back("show" + last);
  }
  void ToggleFullscreen() override { log.push_back("fullscreen"); }
  // A drop that is no issue says so; a new build that is none says nothing
  // here (its problems are kept for the next run).
  bool TakeIssue(const HostEvent& event, std::string& refusal) override {
    log.push_back("issue " + event.path);
    if (event.path == "issue") return true;
    if (event.kind == HostEventKind::Drop) refusal = "no issue: " + event.path;
    return false;
  }
  void TakeBuildProblems(const HostEvent& event) override {
    log.push_back("problems " + event.path);
  }

  bool AllTaken() const { return events_.empty(); }
  std::vector<std::string> log;

 private:
  std::deque<HostEvent> events_;
};

// The wait shows its screen, draws it again after a toggle and a redraw,
// hands drops and build problems to the window, says under its line why the
// last drop it did not take was none, goes on past what it does not take
// and ends where the screen's answer says, with no event taken after it.
TEST(WindowWaitsTest, TheWaitShowsItsScreenAndEndsOnItsAnswer) {
  const TextScreen shown(80, 26);
  struct Case {
    const char* what;
    WaitingScreen screen;
    std::deque<HostEvent> events;
    bool starts;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"problems: a key after a toggle, a drop that is none and a build",
       WaitingScreen::Problems,
       {Key(kKeySpace, false), Event(HostEventKind::ToggleFullscreen),
        Event(HostEventKind::Drop, "notes.txt"), Event(HostEventKind::NewBuild, "issue"),
        Key(kKeySpace)},
       true,
       {"show", "fullscreen", "show", "issue notes.txt", "show no issue: notes.txt"}},
      {"problems: an issue dropped",
       WaitingScreen::Problems,
       {Event(HostEventKind::Drop, "issue")},
       true,
       {"show", "issue issue"}},
      {"problems: closed", WaitingScreen::Problems, {Event(HostEventKind::Close)}, false, {"show"}},
      {"goodbye: a drop that is none, build problems, a redraw, Esc",
       WaitingScreen::Goodbye,
       {Event(HostEventKind::Drop, "notes.txt"), Event(HostEventKind::BuildProblem, "bad"),
        Event(HostEventKind::ClearProblems), Event(HostEventKind::Redraw), Key(kKeySpace),
        Key(kPcKeyEscape)},
       false,
       {"show", "issue notes.txt", "show no issue: notes.txt", "problems bad", "problems ",
        "show no issue: notes.txt"}},
      {"goodbye: two drops that are none, the last one said",
       WaitingScreen::Goodbye,
       {Event(HostEventKind::Drop, "a.txt"), Event(HostEventKind::Drop, "b.txt"),
        Event(HostEventKind::ToggleFullscreen), Key(kPcKeyEscape)},
       false,
       {"show", "issue a.txt", "show no issue: a.txt", "issue b.txt", "show no issue: b.txt",
        "fullscreen", "show no issue: b.txt"}},
      {"goodbye: a build that is none says nothing here",
       WaitingScreen::Goodbye,
       {Event(HostEventKind::NewBuild, "broken"), Key(kPcKeyEscape)},
       false,
       {"show", "issue broken"}},
      {"goodbye: an issue dropped",
       WaitingScreen::Goodbye,
       {Event(HostEventKind::NewBuild, "issue")},
       true,
       {"show", "issue issue"}},
      {"goodbye: Enter", WaitingScreen::Goodbye, {Key(kPcKeyEnter)}, true, {"show"}},
      {"goodbye: closed", WaitingScreen::Goodbye, {Event(HostEventKind::Close)}, false, {"show"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedHost host(c.events);
    EXPECT_EQ(WaitOnScreen(host, shown, c.screen), c.starts);
    EXPECT_EQ(host.log, c.log);
    EXPECT_TRUE(host.AllTaken());
  }
}

}  // namespace
