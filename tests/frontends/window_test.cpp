// The window front end on SDL's dummy video driver, which needs no display:
// the test program posts host events itself, as SDL would post the keys, and
// plugs in SDL's virtual gamepad.
#include "frontends/window/window.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/png/png_image.h"
#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/front_end.h"
#include "platform/keyboard.h"
#include "platform/vga.h"
#include "shell/magazine.h"
#include "tests/support/machine_support.h"
#include "tests/support/temp_folder.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::shell;
using namespace velmira::host;
using namespace velmira::formats;
using namespace velmira::window;

namespace fs = std::filesystem;

namespace {

// What the program saw.
struct Seen {
  bool keyAtCheck = false;
  bool shotAtCheck = false;
  bool shotAtRetrace = false;
  uint64_t framesAtPress = 0;
};
Seen seen;

void PostKey(SDL_Scancode key, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = key;
  SDL_PushEvent(&event);
}

void WaitForRetrace() {
  const uint64_t frame = FramesElapsed();
  while (FramesElapsed() == frame) ChargeCost(Cost::PortAccess);
}

// Just after a retrace, F12 and Down are pressed while the program draws; it
// checks the keyboard, then draws the top row red, then runs on to the next
// retrace.
void F12WhileDrawingProgram() {
  seen = Seen{};
  SetVideoMode(0x13);
  WaitForRetrace();
  seen.framesAtPress = FramesElapsed();
  PostKey(SDL_SCANCODE_F12, true);
  PostKey(SDL_SCANCODE_DOWN, true);
  // The window reads host events at a check once real time moved on.
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  seen.keyAtCheck = KeyWaiting();
  seen.shotAtCheck = fs::exists("velmira-0001.png");
  VideoFill(kVideoSegment, 0, 4, kDisplayWidth);
  ASSERT_EQ(FramesElapsed(), seen.framesAtPress) << "the drawing ran into the retrace";
  WaitForRetrace();
  seen.shotAtRetrace = fs::exists("velmira-0001.png");
  EndProgram(0);
}

TEST(WindowTest, F12PressedWhileTheProgramDrawsActsAtTheNextRetrace) {
  TempFolder folder;
  const fs::path before = fs::current_path();
  fs::current_path(folder.path);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  WindowOptions options;
  options.scale = 1;
  options.exitAtOnce = true;  // no text screen to wait at after the program
  const int status = RunInWindow(F12WhileDrawingProgram, MachineConfig{}, options, error);
  fs::current_path(before);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(seen.keyAtCheck) << "Down reaches the keyboard at the check";
  EXPECT_FALSE(seen.shotAtCheck) << "F12 waits for the retrace";
  EXPECT_TRUE(seen.shotAtRetrace);

  // The shot shows the row drawn after the press: it was taken at the retrace.
  PngImage shot;
  ASSERT_TRUE(ReadPng((folder.path / "velmira-0001.png").string(), shot, error)) << error;
  ASSERT_EQ(shot.width, kDisplayWidth);
  for (int x : {0, 160, 319}) {
    const uint8_t* pixel = &shot.rgb[static_cast<size_t>(x) * 3];
    EXPECT_EQ(pixel[0], 170) << x;
    EXPECT_EQ(pixel[1], 0) << x;
    EXPECT_EQ(pixel[2], 0) << x;
  }
  EXPECT_TRUE(fs::exists(folder.path / "velmira-0001-4x3.png"));
}

// ---- A gamepad: SDL's virtual joystick, attached in this process while the
// program runs in the window, as a pad plugged in.

struct PadRun {
  SDL_Joystick* pad = nullptr;
  int device = -1;
  std::vector<std::string> faults;
};
PadRun padRun;

void PlugPad() {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.name = "test pad";
  padRun.device = SDL_JoystickAttachVirtualEx(&desc);
  padRun.pad = padRun.device < 0 ? nullptr : SDL_JoystickOpen(padRun.device);
}

void UnplugPad() {
  SDL_JoystickClose(padRun.pad);
  padRun.pad = nullptr;
  SDL_JoystickDetachVirtual(padRun.device);
}

// Checks the keyboard as a waiting program does for up to ms of real time,
// reading every byte that comes, until count have come.
std::vector<uint8_t> BytesWithin(size_t count, int ms = 1000) {
  std::vector<uint8_t> bytes;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (bytes.size() < count && std::chrono::steady_clock::now() < until) {
    if (KeyWaiting()) {
      bytes.push_back(ReadKeyByte());
    } else {
      WaitForRetrace();  // emulated time goes on, paced to real time
    }
  }
  return bytes;
}

// The bytes the program reads after the pad does what set says and lets go
// (what set changed back to 0), watching settleMs for more.
void ExpectBytes(const char* what, void (*set)(int16_t), const std::vector<uint8_t>& expected,
                 int settleMs = 200) {
  set(32767);
  // Expecting nothing, the press still has its time to come in.
  std::vector<uint8_t> bytes =
      expected.empty() ? BytesWithin(1, settleMs) : BytesWithin(expected.size());
  set(0);
  const std::vector<uint8_t> more = BytesWithin(1, settleMs);
  bytes.insert(bytes.end(), more.begin(), more.end());
  if (bytes != expected) {
    std::string seenBytes;
    for (uint8_t byte : bytes) seenBytes += " " + std::to_string(byte);
    padRun.faults.push_back(std::string(what) + ": read" + seenBytes);
  }
}

void Button(SDL_GameControllerButton button, int16_t value) {
  SDL_JoystickSetVirtualButton(padRun.pad, button, value != 0 ? 1 : 0);
}

ProgramPlace MenuOfThree() {
  ProgramPlace place;
  place.kind = PlaceKind::Menu;
  place.entryCount = 3;
  for (int i = 0; i < 3; ++i) {
    place.entries[i].id = static_cast<uint8_t>(i + 1);
    place.entries[i].rect = {20, static_cast<int16_t>(40 * i + 40), 100,
                             static_cast<int16_t>(40 * i + 60)};
    place.entries[i].leads = i == 2 ? EntryLeads::Back : EntryLeads::Article;
  }
  place.highlighted = 1;
  return place;
}

// A program that says it shows a menu, then an article, and reads what the
// pad gives.
void GamepadProgram() {
  PlugPad();
  if (padRun.pad == nullptr) {
    padRun.faults.push_back(std::string("no virtual pad: ") + SDL_GetError());
    EndProgram(0);
  }
  NotifyPlaceChanged(MenuOfThree());
  BytesWithin(1, 200);  // the window opens the pad as SDL reports it
  // Let go, the key is up: no repeat comes after the keyboard's delay.
  ExpectBytes(
      "D-pad down", [](int16_t v) { Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, v); }, {0, kScanDown},
      800);
  ExpectBytes("D-pad up", [](int16_t v) { Button(SDL_CONTROLLER_BUTTON_DPAD_UP, v); },
              {0, kScanUp});
  // Held, it repeats as the key does.
  ExpectBytes("D-pad up held", [](int16_t v) { Button(SDL_CONTROLLER_BUTTON_DPAD_UP, v); },
              {0, kScanUp, 0, kScanUp, 0, kScanUp});
  ExpectBytes(
      "the left stick down",
      [](int16_t v) { SDL_JoystickSetVirtualAxis(padRun.pad, SDL_CONTROLLER_AXIS_LEFTY, v); },
      {0, kScanDown});
  ExpectBytes("A", [](int16_t v) { Button(SDL_CONTROLLER_BUTTON_A, v); }, {13});
  // B in a menu chooses its last entry, one key at a time.
  ExpectBytes("B in a menu", [](int16_t v) { Button(SDL_CONTROLLER_BUTTON_B, v); },
              {0, kScanDown, 0, kScanDown, 13});
  ExpectBytes("a shoulder in a menu",
              [](int16_t v) { Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, v); }, {});
  ProgramPlace article;
  article.kind = PlaceKind::Article;
  article.page = 1;
  article.pageCount = 2;
  NotifyPlaceChanged(article);
  ExpectBytes("the right shoulder in an article",
              [](int16_t v) { Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, v); }, {0, kScanRight});
  ExpectBytes("the left shoulder", [](int16_t v) { Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, v); },
              {0, kScanLeft});
  ExpectBytes("B in an article", [](int16_t v) { Button(SDL_CONTROLLER_BUTTON_B, v); }, {27});
  // Start toggles fullscreen, at the retrace, and gives the program nothing.
  ExpectBytes("Start", [](int16_t v) { Button(SDL_CONTROLLER_BUTTON_START, v); }, {});
  SDL_Window* window = SDL_GetWindowFromID(1);
  if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
    padRun.faults.push_back("Start: the window is not fullscreen");
  }
  ExpectBytes("Start again", [](int16_t v) { Button(SDL_CONTROLLER_BUTTON_START, v); }, {});
  if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    padRun.faults.push_back("Start again: the window is still fullscreen");
  }
  // Pulled out and plugged in again while the program runs.
  UnplugPad();
  BytesWithin(1, 200);
  PlugPad();
  BytesWithin(1, 200);
  ExpectBytes("A on the pad plugged in again",
              [](int16_t v) { Button(SDL_CONTROLLER_BUTTON_A, v); }, {13});
  UnplugPad();
  EndProgram(0);
}

TEST(WindowTest, AGamepadGivesTheKeysOfItsButtonsAndComesAndGoes) {
  TempFolder folder;
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  // The dummy driver's window never has the focus that pads need otherwise.
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  padRun = PadRun{};
  std::string error;
  WindowOptions options;
  options.exitAtOnce = true;  // no text screen to wait at after the program
  options.scale = 1;
  const int status = RunInWindow(GamepadProgram, MachineConfig{}, options, error);
  unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_EQ(status, 0);
  EXPECT_EQ(padRun.faults, std::vector<std::string>{});
}

// The magazine itself, walked by the virtual pad from a second thread of the
// test, a press every few hundred milliseconds of real time, while the
// window paces the program to real time.
struct PadWalk {
  std::vector<SDL_GameControllerButton> presses;
  std::atomic<bool> ended{false};
  std::thread presser;
};
PadWalk* padWalk = nullptr;

void PressTheWalk() {
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the intro
  const std::vector<SDL_GameControllerButton>& presses = padWalk->presses;
  for (size_t i = 0; i < presses.size(); ++i) {
    SDL_JoystickSetVirtualButton(padRun.pad, presses[i], 1);
    // The last press ends the program, and SDL with it: it is never let go.
    if (i + 1 == presses.size()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SDL_JoystickSetVirtualButton(padRun.pad, presses[i], 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // A walk that went astray leaves the program running: close the window.
  for (int i = 0; i < 50 && !padWalk->ended; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!padWalk->ended) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
}

void MagazineWalkedByPad() {
  PlugPad();
  padWalk->presser = std::thread(PressTheWalk);
  try {
    RunMagazineProgram();
  } catch (...) {
    padWalk->ended = true;
    throw;
  }
}

int RunWalk(const std::string& issue, std::vector<SDL_GameControllerButton> presses) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  padRun = PadRun{};
  PadWalk walk;
  walk.presses = std::move(presses);
  padWalk = &walk;
  MachineConfig config;
  config.issueFolder = issue;
  std::string error;
  WindowOptions options;
  options.exitAtOnce = true;  // no text screen to wait at after the program
  options.scale = 1;
  const int status = RunInWindow(MagazineWalkedByPad, config, options, error);
  if (walk.presser.joinable()) walk.presser.join();
  padWalk = nullptr;
  unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
  EXPECT_EQ(error, "");
  return status;
}

constexpr SDL_GameControllerButton kDown = SDL_CONTROLLER_BUTTON_DPAD_DOWN;
constexpr SDL_GameControllerButton kA = SDL_CONTROLLER_BUTTON_A;
constexpr SDL_GameControllerButton kB = SDL_CONTROLLER_BUTTON_B;
constexpr SDL_GameControllerButton kRightShoulder = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;

TEST(WindowTest, AVirtualGamepadWalksTheMagazineIntoAnArticleAndOut) {
  const std::string issue = VELMIRA_BINARY_DIR "/issue";
  // Main entry 2, its first article, a page on, back (B), out of the section
  // (B: its last entry), down to the exit entry and A: the program's own end.
  const int status =
      RunWalk(issue, {kDown, kA, kA, kRightShoulder, kB, kB, kDown, kDown, kDown, kA});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ConsoleOutput(), "\r\n\r\n'Velmira #1' Luty'95");
}

TEST(WindowTest, AVirtualGamepadOpensTheArticleItPointsAt) {
  // Without the article the pad opens, the program ends as it does for a
  // missing file.
  TempFolder folder;
  for (const auto& file : fs::directory_iterator(VELMIRA_BINARY_DIR "/issue")) {
    if (file.path().extension() == ".vel" || file.path().extension() == ".dat") {
      if (file.path().filename() != "zab.vel")
        fs::copy(file.path(), folder.path / file.path().filename());
    }
  }
  EXPECT_EQ(RunWalk(folder.path.string(), {kDown, kA, kA}), 2);
  EXPECT_EQ(RuntimeErrorNumber(), 2);
}

// Drops, as SDL posts them: one that is no issue leaves the run going, its
// reason said over the picture; an issue ends it and the program starts
// again on it, with nothing said over it.
struct Drops {
  int runs = 0;
  bool afterRefusedDrop = false;
  bool ranOnAfterIssue = false;
  bool refusalShown = false;
  bool secondRunBlack = false;
  std::vector<std::string> checked;
};
Drops drops;

// Whether the window shows anything but black: the program draws nothing,
// so only what the window says over the picture can.
bool WindowShowsSomething() {
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; id < 1000 && window == nullptr; ++id) window = SDL_GetWindowFromID(id);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return false;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                        y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      if ((row[x] & 0xFFFFFF) != 0) return true;
    }
  }
  return false;
}

void PostDrop(const char* path) {
  SDL_Event event{};
  event.type = SDL_DROPFILE;
  event.drop.file = SDL_strdup(path);
  SDL_PushEvent(&event);
}

void DropProgram() {
  if (++drops.runs == 2) {
    for (int i = 0; i < 3; ++i) WaitForRetrace();
    drops.secondRunBlack = !WindowShowsSomething();
    EndProgram(7);
  }
  PostDrop("/not/an/\x1b[2Jissue");
  for (int i = 0; i < 3; ++i) WaitForRetrace();
  drops.refusalShown = WindowShowsSomething();
  drops.afterRefusedDrop = true;
  PostDrop("/an/issue");
  for (int i = 0; i < 70; ++i) WaitForRetrace();
  drops.ranOnAfterIssue = true;
}

TEST(WindowTest, ADroppedIssueStartsTheProgramAgainAndAnythingElseLeavesItRunning) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  drops = Drops{};
  std::string error;
  WindowOptions options;
  options.scale = 1;
  options.exitAtOnce = true;
  std::vector<std::string> folders;
  options.checkIssue = [](const std::string& dropped, IssueToRun& issue, std::string& why) {
    drops.checked.push_back(dropped);
    if (dropped != "/an/issue") {
      why = "'" + dropped + "' is not an issue folder";
      return false;
    }
    issue.folder = dropped;
    return true;
  };
  options.programEnded = [&](const MachineConfig& config) {
    folders.push_back(config.issueFolder);
  };
  testing::internal::CaptureStderr();
  const int status = RunInWindow(DropProgram, MachineConfig{}, options, error);
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_EQ(status, 7);
  // The name as it was dropped, an escape sequence in it shown, not sent.
  EXPECT_NE(said.find("velmira: '/not/an/\\x1b[2Jissue' is not an issue folder\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find('\x1b'), std::string::npos);
  EXPECT_EQ(drops.runs, 2);
  EXPECT_TRUE(drops.afterRefusedDrop) << "the refused drop stopped the run";
  EXPECT_FALSE(drops.ranOnAfterIssue) << "the issue's drop did not stop the run";
  EXPECT_EQ(drops.checked, (std::vector<std::string>{"/not/an/\x1b[2Jissue", "/an/issue"}));
  EXPECT_TRUE(drops.refusalShown) << "the refused drop's reason is not shown";
  EXPECT_TRUE(drops.secondRunBlack) << "the refused drop's reason stays over the issue dropped";
  EXPECT_EQ(folders, (std::vector<std::string>{"/an/issue"})) << "the second run reads the drop";
}

// What the window shows, whole, for telling two pictures apart.
std::vector<uint32_t> WindowPixels() {
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; id < 1000 && window == nullptr; ++id) window = SDL_GetWindowFromID(id);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  std::vector<uint32_t> pixels;
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return pixels;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                        y * surface->pitch);
    pixels.insert(pixels.end(), row, row + surface->w);
  }
  return pixels;
}

// Two drops that are no issue and Esc, waiting for the goodbye screen as the
// program ends.
void DropsOnGoodbyeProgram() {
  PostDrop("/not/an/issue");
  PostDrop("/nor/this");
  PostKey(SDL_SCANCODE_ESCAPE, true);
  EndProgram(3);
}

// The goodbye screen says why it did not take a drop, as the picture does
// while the program runs, and goes on waiting for its keys.
TEST(WindowTest, TheGoodbyeScreenSaysWhyADropIsNoIssue) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::vector<std::vector<uint32_t>> shownAtDrop;
  WindowOptions options;
  options.scale = 2;
  options.checkIssue = [&](const std::string& dropped, IssueToRun&, std::string& why) {
    shownAtDrop.push_back(WindowPixels());
    why = "'" + dropped + "' is not an issue folder";
    return false;
  };
  std::string error;
  testing::internal::CaptureStderr();
  const int status = RunInWindow(DropsOnGoodbyeProgram, MachineConfig{}, options, error);
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(error.empty()) << error;
  if (said.find("screens are not shown") != std::string::npos) {
    GTEST_SKIP() << "no font for the window's text screens";
  }
  EXPECT_EQ(status, 3) << "a refused drop ran the program again";
  EXPECT_NE(said.find("velmira: '/not/an/issue' is not an issue folder\n"), std::string::npos)
      << said;
  EXPECT_NE(said.find("velmira: '/nor/this' is not an issue folder\n"), std::string::npos) << said;
  ASSERT_EQ(shownAtDrop.size(), 2u);
  ASSERT_FALSE(shownAtDrop[0].empty());
  EXPECT_NE(shownAtDrop[0], shownAtDrop[1]) << "the first refusal is not shown";
}

// An issue dropped onto the problems of another is read instead; what is no
// issue leaves the problems waiting. The first run asks for a damaged issue
// by a drop; its check posts the drops (and a key, which would start the
// damaged one) for its problems screen.
int problemsRuns = 0;

void EndOnSecondRun() {
  if (++problemsRuns == 2) EndProgram(7);
  PostDrop("/damaged");
  for (int i = 0; i < 70; ++i) WaitForRetrace();
}

TEST(WindowTest, AnIssueDroppedOntoTheProblemsIsReadInstead) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  problemsRuns = 0;
  std::string error;
  WindowOptions options;
  options.scale = 1;
  options.exitAtOnce = true;
  std::vector<std::string> checked;
  options.checkIssue = [&](const std::string& dropped, IssueToRun& issue, std::string& why) {
    checked.push_back(dropped);
    if (dropped == "/damaged") {
      issue.problems = {"/damaged/odr.vel: missing"};
      PostDrop("/not/an/issue");
      PostDrop("/an/issue");
      PostKey(SDL_SCANCODE_SPACE, true);
    } else if (dropped != "/an/issue") {
      why = "'" + dropped + "' is not an issue folder";
      return false;
    }
    issue.folder = dropped;
    return true;
  };
  std::vector<std::string> folders;
  options.programEnded = [&](const MachineConfig& config) {
    folders.push_back(config.issueFolder);
  };
  const int status = RunInWindow(EndOnSecondRun, MachineConfig{}, options, error);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_EQ(status, 7);
  EXPECT_EQ(checked, (std::vector<std::string>{"/damaged", "/not/an/issue", "/an/issue"}));
  EXPECT_EQ(folders, (std::vector<std::string>{"/an/issue"}));
}

}  // namespace
