#include "frontends/window/window_screens.h"

#include <utility>

#include "host/text/format.h"
#include "host/text/translation.h"

namespace velmira::window {

using host::Format;
using host::Tr;

namespace {

// How long a message stays over the picture.
constexpr auto kMessageTime = std::chrono::seconds(5);

// The host keys, as F1 shows them.
std::vector<std::string> HostKeys() {
  return {
      Tr("The window's own keys; the magazine never sees them:"),
      "",
      Tr("F1         these keys (F1 or Esc hides them)"),
      Tr("F11        start or save an animated GIF capture"),
      Tr("F12        save a screenshot"),
      Tr("Pause      stop the magazine; Pause again goes on"),
      Tr("Alt+Enter  fullscreen or a window"),
      Tr("Drop an issue's folder onto the window to read it"),
      Tr("Closing the window ends the program"),
  };
}

// The screen's rows, then line in a row of its own in colour.
TextScreen WithLineUnder(const TextScreen& screen, const std::string& line, uint8_t colour) {
  TextScreen shown(screen.Columns(), screen.Rows() + 1);
  for (int row = 0; row < screen.Rows(); ++row) {
    for (int column = 0; column < screen.Columns(); ++column) {
      shown.Set(column, row, screen.At(column, row));
    }
  }
  shown.ClearRow(screen.Rows(), colour);
  shown.Put(1, screen.Rows(), line, colour);
  return shown;
}

// The text screen with the window's line under it, in black on grey.
TextScreen WithHostLine(const TextScreen& screen, const std::string& line) {
  return WithLineUnder(screen, line, kHostLine);
}

}  // namespace

TextScreen ProblemsScreen(const std::vector<std::string>& problems,
                          const std::vector<std::string>& outlook) {
  TextScreen screen(kTextColumns, kTextRows);
  int row = 0;
  screen.Put(0, row++,
             Tr("This issue is damaged; the magazine reads it as the period program would:"),
             kWhite);
  ++row;
  for (const std::string& sentence : outlook) {
    for (const std::string& line : WrapText(sentence, kTextColumns)) {
      screen.Put(0, row++, line, kYellow);
    }
  }
  if (!outlook.empty()) ++row;
  std::vector<std::string> lines;
  for (const std::string& problem : problems) {
    for (std::string& line : WrapText(problem, kTextColumns - 2)) lines.push_back(std::move(line));
  }
  // The last row says when more did not fit, and nothing is written over it.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (row == kTextRows - 1 && i + 1 < lines.size()) {
      screen.Put(0, row, "...", kGrey);
      break;
    }
    screen.Put(2, row++, lines[i], kGrey);
  }
  return WithHostLine(screen, Tr("Press any key to start the magazine"));
}

TextScreen GoodbyeScreen(std::string_view console, std::string_view farewell, int exitStatus,
                         std::string_view inWords) {
  TextScreen screen(kTextColumns, kTextRows);
  screen.WriteConsole(console, farewell);
  if (!inWords.empty()) screen.WriteLines(inWords, kYellow);
  const std::string line =
      Format(Tr("Enter: read the magazine again   Esc: end (status %d)"), exitStatus);
  return WithHostLine(screen, line);
}

bool WindowOverlay::ShowMessage(const std::string& text) {
  if (text.empty()) return false;
  // The newest three, newest last.
  if (messages_.size() == 3) messages_.erase(messages_.begin());
  messages_.push_back(Message{text, RealClock::now() + kMessageTime});
  return true;
}

bool WindowOverlay::EndOldMessages() {
  if (messages_.empty() || messages_.front().until > RealClock::now()) return false;
  const auto now = RealClock::now();
  std::erase_if(messages_, [&](const Message& message) { return message.until <= now; });
  return true;
}

void WindowOverlay::ForgetMessage(const std::string& text) {
  std::erase_if(messages_, [&](const Message& message) { return message.text == text; });
}

// The messages as one box at the foot of the picture, and the host keys or
// the pause in the middle.
std::vector<OverlayBox> WindowOverlay::Boxes() const {
  std::vector<OverlayBox> boxes;
  if (!messages_.empty()) {
    OverlayBox box;
    for (const Message& message : messages_) box.texts.push_back(message.text);
    boxes.push_back(std::move(box));
  }
  if (!buildProblems.empty()) {
    OverlayBox box{{Tr("Not rebuilt; the window shows the last build that worked:")}};
    box.texts.insert(box.texts.end(), buildProblems.begin(), buildProblems.end());
    boxes.push_back(std::move(box));
  }
  if (helpShown) {
    boxes.push_back(OverlayBox{HostKeys(), true});
  } else if (paused) {
    boxes.push_back(OverlayBox{{Tr("Paused: press Pause to go on")}, true});
  }
  return boxes;
}

TextScreen WithMessageLine(const TextScreen& screen, const std::string& message) {
  return WithLineUnder(screen, message, kMessageBox);
}

}  // namespace velmira::window
