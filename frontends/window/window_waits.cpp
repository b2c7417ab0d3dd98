#include "frontends/window/window_waits.h"

#include "frontends/window/window_screens.h"
#include "platform/keyboard.h"

namespace velmira::window {

using platform::kExtendedKey;
using platform::kPcKeyCapsLock;
using platform::kPcKeyEnter;
using platform::kPcKeyEscape;
using platform::kPcKeyLeftAlt;
using platform::kPcKeyLeftCtrl;
using platform::kPcKeyLeftShift;
using platform::kPcKeyNumLock;
using platform::kPcKeyRightShift;
using platform::ScanCode;

namespace {

constexpr ScanCode kPcKeyScrollLock = 0x46;

// Shift, Ctrl, Alt and the lock keys give no keystroke of their own, so they
// are not "any key": Alt+Enter (fullscreen) or a Shift held does not start
// the magazine.
bool GivesNoKeystroke(ScanCode key) {
  switch (key & ~kExtendedKey) {
    case kPcKeyLeftShift:
    case kPcKeyRightShift:
    case kPcKeyLeftCtrl:
    case kPcKeyLeftAlt:
    case kPcKeyCapsLock:
    case kPcKeyNumLock:
    case kPcKeyScrollLock:
      return true;
    default:
      return false;
  }
}

}  // namespace

WaitAnswer AnswerOf(WaitingScreen screen, const HostEvent& event) {
  switch (event.kind) {
    case HostEventKind::Close:
      return WaitAnswer::End;
    case HostEventKind::ToggleFullscreen:
      return WaitAnswer::Fullscreen;
    case HostEventKind::Redraw:
      return WaitAnswer::Redraw;
    default:
      break;
  }
  // Either screen reads an issue dropped onto it.
  if (event.kind == HostEventKind::Drop) return WaitAnswer::TryIssue;
  const bool pressed = event.kind == HostEventKind::Key && event.down;
  if (screen == WaitingScreen::Problems) {
    return pressed && !GivesNoKeystroke(event.key) ? WaitAnswer::Start : WaitAnswer::Wait;
  }
  switch (event.kind) {
    case HostEventKind::Key:
      if (pressed && event.key == kPcKeyEscape) return WaitAnswer::End;
      // Either Enter, the main one or the keypad's.
      if (pressed && (event.key == kPcKeyEnter || event.key == (kExtendedKey | kPcKeyEnter))) {
        return WaitAnswer::Start;
      }
      return WaitAnswer::Wait;
    case HostEventKind::NewBuild:
      return WaitAnswer::TryIssue;
    case HostEventKind::BuildProblem:
    case HostEventKind::ClearProblems:
      return WaitAnswer::BuildProblems;
    default:
      return WaitAnswer::Wait;
  }
}

bool WaitOnScreen(ScreenWaitHost& host, const TextScreen& shown, WaitingScreen screen) {
  // The screen, with why the last drop it did not take was none under it.
  TextScreen showing = shown;
  host.ShowText(showing);
  for (;;) {
    const HostEvent event = host.NextHostEvent();
    switch (AnswerOf(screen, event)) {
      case WaitAnswer::Wait:
        break;
      case WaitAnswer::Fullscreen:
        host.ToggleFullscreen();
        host.ShowText(showing);
        break;
      case WaitAnswer::Redraw:
        host.ShowText(showing);
        break;
      case WaitAnswer::Start:
        return true;
      case WaitAnswer::End:
        return false;
      case WaitAnswer::TryIssue: {
        std::string refusal;
        if (host.TakeIssue(event, refusal)) return true;
        if (!refusal.empty()) {
          showing = WithMessageLine(shown, refusal);
          host.ShowText(showing);
        }
        break;
      }
      case WaitAnswer::BuildProblems:
        host.TakeBuildProblems(event);
        break;
    }
  }
}

}  // namespace velmira::window
