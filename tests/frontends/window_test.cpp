// The window front end on SDL's dummy video driver, which needs no display:
// the test program posts host events itself, as SDL would post the keys.
#include "frontends/window/window.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "host/png/png_image.h"
#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/vga.h"
#include "tests/support/temp_folder.h"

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
  BiosRegisters registers;
  registers.ax = 0x0013;
  CallVideoBios(registers);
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

// Drops, as SDL posts them: one that is no issue leaves the run going, an
// issue ends it and the program starts again on it.
struct Drops {
  int runs = 0;
  bool afterRefusedDrop = false;
  bool ranOnAfterIssue = false;
  std::vector<std::string> checked;
};
Drops drops;

void PostDrop(const char* path) {
  SDL_Event event{};
  event.type = SDL_DROPFILE;
  event.drop.file = SDL_strdup(path);
  SDL_PushEvent(&event);
}

void DropProgram() {
  if (++drops.runs == 2) EndProgram(7);
  PostDrop("/not/an/issue");
  for (int i = 0; i < 3; ++i) WaitForRetrace();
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
  options.checkDropped = [](const std::string& dropped, DroppedIssue& issue, std::string& why) {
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
  const int status = RunInWindow(DropProgram, MachineConfig{}, options, error);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_EQ(status, 7);
  EXPECT_EQ(drops.runs, 2);
  EXPECT_TRUE(drops.afterRefusedDrop) << "the refused drop stopped the run";
  EXPECT_FALSE(drops.ranOnAfterIssue) << "the issue's drop did not stop the run";
  EXPECT_EQ(drops.checked, (std::vector<std::string>{"/not/an/issue", "/an/issue"}));
  EXPECT_EQ(folders, (std::vector<std::string>{"/an/issue"})) << "the second run reads the drop";
}

}  // namespace
