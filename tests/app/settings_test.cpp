// The window's settings file: what each line sets, the command line winning,
// bad lines named with the default kept, and where captures go.
#include "app/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/support/temp_folder.h"

using namespace velmira::platform;
using namespace velmira::formats;
using namespace velmira::window;
using namespace velmira::app;

namespace {

CommandLine Parsed(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "velmira");
  CommandLine commandLine;
  std::ostringstream out;
  std::ostringstream err;
  int status = 0;
  EXPECT_TRUE(ParseCommandLine(static_cast<int>(arguments.size()), arguments.data(), commandLine,
                               out, err, status))
      << err.str();
  return commandLine;
}

TEST(Settings, EachLineSetsItsSetting) {
  CommandLine commandLine = Parsed({});
  std::vector<std::string> warnings;
  setenv("HOME", "/home/reader", 1);
  ApplySettings(
      "# kept\n\nscale = 3\nfullscreen=yes\n  square-pixels = on  \nrecord-4x3 = true\n"
      "speed = max\ncapture-folder = ~/Obrazy/velmira\n",
      "velmira.conf", commandLine, warnings);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  EXPECT_EQ(commandLine.window.scale, 3);
  EXPECT_TRUE(commandLine.window.fullscreen);
  EXPECT_TRUE(commandLine.window.squarePixels);
  EXPECT_TRUE(commandLine.window.fourByThreeCapture);
  EXPECT_TRUE(commandLine.window.unpaced);
  EXPECT_EQ(commandLine.window.captureFolder, "/home/reader/Obrazy/velmira");
}

// The README's example as it stands: a '#' after blanks ends the line's
// value; one inside a value (no blank before it) is part of it.
TEST(Settings, TrailingCommentsAreLeftOut) {
  CommandLine commandLine = Parsed({});
  std::vector<std::string> warnings;
  setenv("HOME", "/home/reader", 1);
  ApplySettings(
      "scale = 3                 # 1 to 16, or auto\n"
      "fullscreen = yes          # yes or no\n"
      "square-pixels = no\n"
      "record-4x3 = no\n"
      "speed = 1                 # as --speed\n"
      "capture-folder = ~/Pictures/Velmira#2\t# where F11 and F12 write\n",
      "velmira.conf", commandLine, warnings);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  EXPECT_EQ(commandLine.window.scale, 3);
  EXPECT_TRUE(commandLine.window.fullscreen);
  EXPECT_EQ(commandLine.machine.speed, 1.0);
  EXPECT_EQ(commandLine.window.captureFolder, "/home/reader/Pictures/Velmira#2");
}

TEST(Settings, TheCommandLineWins) {
  CommandLine commandLine = Parsed({"--scale", "2", "--no-fullscreen", "--no-square-pixels",
                                    "--no-record-4x3", "--speed", "0.5"});
  std::vector<std::string> warnings;
  ApplySettings("scale = 5\nfullscreen = yes\nsquare-pixels = yes\nrecord-4x3 = yes\nspeed = 3\n",
                "f", commandLine, warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(commandLine.window.scale, 2);
  EXPECT_FALSE(commandLine.window.fullscreen);
  EXPECT_FALSE(commandLine.window.squarePixels);
  EXPECT_FALSE(commandLine.window.fourByThreeCapture);
  EXPECT_EQ(commandLine.machine.speed, 0.5);
}

TEST(Settings, ABadLineIsNamedAndTheDefaultKept) {
  struct Case {
    const char* line;
    const char* warning;
  };
  const Case cases[] = {
      {"scale = 17",
       "f:2: scale '17' is not a whole number from 1 to 16, or auto; the default is used"},
      {"fullscreen = maybe", "f:2: fullscreen 'maybe' is not yes or no; the default is used"},
      {"speed = fast",
       "f:2: speed 'fast' is not a factor from 0.01 to 100, or max; the default is used"},
      {"capture-folder =", "f:2: capture-folder is empty: give a folder; the default is used"},
      {"colour = red",
       "f:2: 'colour' is not a setting (scale, fullscreen, square-pixels, record-4x3, speed, "
       "capture-folder); the default is used"},
      {"scale 3", "f:2: not 'key = value'; the line is left out"},
  };
  for (const Case& c : cases) {
    CommandLine commandLine = Parsed({});
    std::vector<std::string> warnings;
    ApplySettings(std::string("# first\n") + c.line + "\nrecord-4x3 = yes", "f", commandLine,
                  warnings);
    ASSERT_EQ(warnings.size(), 1u) << c.line;
    EXPECT_EQ(warnings[0], c.warning);
    EXPECT_EQ(commandLine.window.scale, 0) << c.line;
    EXPECT_FALSE(commandLine.window.fullscreen) << c.line;
    EXPECT_EQ(commandLine.machine.speed, 1.0) << c.line;
    EXPECT_TRUE(commandLine.window.fourByThreeCapture) << "the lines after a bad one still count";
  }
}

TEST(Settings, WhereTheFileAndTheCapturesAre) {
  setenv("HOME", "/home/reader", 1);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_PICTURES_DIR");
  EXPECT_EQ(DefaultSettingsPath(), "/home/reader/.config/velmira/velmira.conf");
  EXPECT_EQ(DefaultCaptureFolder(false), "/home/reader/Pictures/Velmira");
  EXPECT_EQ(DefaultCaptureFolder(true), "") << "from a terminal: the current folder";
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  EXPECT_EQ(DefaultSettingsPath(), "/home/reader/.config/velmira/velmira.conf");
  setenv("XDG_CONFIG_HOME", "/etc/reader", 1);
  setenv("XDG_PICTURES_DIR", "/media/pictures", 1);
  EXPECT_EQ(DefaultSettingsPath(), "/etc/reader/velmira/velmira.conf");
  EXPECT_EQ(DefaultCaptureFolder(false), "/media/pictures/Velmira");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_PICTURES_DIR");
}

TEST(Settings, ThePicturesFolderOfAPolishDesktop) {
  TempFolder folder;
  setenv("HOME", "/home/czytelnik", 1);
  setenv("XDG_CONFIG_HOME", folder.path.c_str(), 1);
  unsetenv("XDG_PICTURES_DIR");
  std::ofstream(folder / "user-dirs.dirs")
      << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Pulpit\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Obrazy\"\n";
  EXPECT_EQ(DefaultCaptureFolder(false), "/home/czytelnik/Obrazy/Velmira");
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
