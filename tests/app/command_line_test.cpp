/*
 * Checks how ParseCommandLine turns an argument list into settings, a go-ahead flag and an exit
 * status. The tests go through ParseArguments, which adds the program name, catches both output
 * streams and returns everything in one Parse. Accepted lines are judged by the fields they set,
 * help and version by status 0 and their text, and refused lines by status 64 and a single line on
 * the error stream.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

using namespace velmira::platform;
using namespace velmira::formats;
using namespace velmira::window;
using namespace velmira::app;

namespace {

struct Parse {
  bool run = false;
  // Starts at a value no test expects, so a 0 or 64 seen later has to come from the parser.
  int status = -1;
  CommandLine commandLine;
  std::string out;
  std::string err;
};

// Takes the list by value because it puts the program name in front, in the argv[0] place; callers
// give only what a user would type.
Parse ParseArguments(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "velmira");
  Parse parse;
  std::ostringstream out;
  std::ostringstream err;
  parse.run = ParseCommandLine(static_cast<int>(arguments.size()), arguments.data(),
                               parse.commandLine, out, err, parse.status);
  parse.out = out.str();
  parse.err = err.str();
  return parse;
}

TEST(ParseCommandLine, DefaultsAreTheStandardMachineInAWindow) {
  Parse parse = ParseArguments({});
  ASSERT_TRUE(parse.run) << parse.err;
  EXPECT_EQ(parse.commandLine.machine.speed, 1.0);
  EXPECT_EQ(parse.commandLine.machine.heapBytes, 300u * 1024);
  EXPECT_EQ(parse.commandLine.machine.adapter, Adapter::Vga);
  EXPECT_FALSE(parse.commandLine.headless);
  EXPECT_FALSE(parse.commandLine.window.unpaced);
  // --scale itself refuses 0, so 0 here can only mean that no scale was given.
  EXPECT_EQ(parse.commandLine.window.scale, 0);
  EXPECT_FALSE(parse.commandLine.window.fourByThreeCapture);
  EXPECT_TRUE(parse.commandLine.issueFolder.empty());
  EXPECT_TRUE(parse.out.empty());
  EXPECT_TRUE(parse.err.empty());
}

TEST(ParseCommandLine, OptionsSetMachineAndWindow) {
  Parse parse = ParseArguments({"--speed", "2.5", "--fullscreen", "--scale", "3", "--square-pixels",
                                "--heap=64", "--adapter", "ega", "--record-4x3", "some/issue"});
  ASSERT_TRUE(parse.run) << parse.err;
  const CommandLine& line = parse.commandLine;
  EXPECT_EQ(line.machine.speed, 2.5);
  // --heap counts in units of 1024 bytes, so 64 gives 65536.
  EXPECT_EQ(line.machine.heapBytes, 64u * 1024);
  EXPECT_EQ(line.machine.adapter, Adapter::Ega);
  EXPECT_TRUE(line.window.fullscreen);
  EXPECT_TRUE(line.window.squarePixels);
  EXPECT_EQ(line.window.scale, 3);
  EXPECT_FALSE(line.window.unpaced);
  EXPECT_TRUE(line.window.fourByThreeCapture);
  EXPECT_EQ(line.issueFolder, "some/issue");

  Parse fastest = ParseArguments({"--speed", "max", "--script", "-"});
  ASSERT_TRUE(fastest.run) << fastest.err;
  EXPECT_TRUE(fastest.commandLine.window.unpaced);
  // "max" is not a factor: it sets unpaced and leaves the machine's speed at the default.
  EXPECT_EQ(fastest.commandLine.machine.speed, 1.0);
  EXPECT_EQ(fastest.commandLine.scriptFile, "-");
  EXPECT_TRUE(fastest.commandLine.headless);  // implied by --script
}

TEST(ParseCommandLine, HelpAndVersionAnswerWithoutRunning) {
  Parse version = ParseArguments({"--version"});
  EXPECT_FALSE(version.run);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "velmira " VELMIRA_VERSION "\n");

  Parse help = ParseArguments({"--help"});
  EXPECT_FALSE(help.run);
  EXPECT_EQ(help.status, 0);
  for (const char* text : {"ISSUE_DIR", "--speed", "--headless", "--script", "idle", "wait TIME"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
}

TEST(ParseCommandLine, RefusesBadOptionsWithOneLineNamingThem) {
  struct Case {
    std::vector<const char*> arguments;
    const char* named;
  };
  // A number followed by other text, as in 2x, is refused like a word. In the last row the message
  // has to name the second folder, the one too many, and not the first.
  const Case cases[] = {
      {{"--speed", "0"}, "--speed"},
      {{"--speed", "-1"}, "--speed"},
      {{"--speed", "fast"}, "--speed"},
      {{"--speed", "inf"}, "--speed"},
      {{"--speed", "1e9"}, "--speed"},
      {{"--speed", "2x"}, "--speed"},
      {{"--scale", "0"}, "--scale"},
      {{"--scale", "17"}, "--scale"},
      {{"--scale", "1.5"}, "--scale"},
      {{"--scale", "0x4"}, "--scale"},
      {{"--heap", "0"}, "--heap"},
      {{"--heap", "641"}, "--heap"},
      {{"--adapter", "cga"}, "--adapter"},
      {{"--adapter", "VGA"}, "--adapter"},
      {{"--scale"}, "--scale"},
      {{"--colour"}, "--colour"},
      {{"one", "two"}, "two"},
  };
  for (const Case& c : cases) {
    Parse parse = ParseArguments(c.arguments);
    std::string shown = c.arguments[0];
    EXPECT_FALSE(parse.run) << shown;
    EXPECT_EQ(parse.status, 64) << shown;
    EXPECT_TRUE(parse.out.empty()) << shown;
    EXPECT_TRUE(parse.err.starts_with("velmira: ")) << parse.err;
    EXPECT_NE(parse.err.find(c.named), std::string::npos) << parse.err;
    // The first newline is also the last character, so there is exactly one line. For empty text
    // both sides would be npos and agree; the prefix check above rules that out.
    EXPECT_EQ(parse.err.find('\n'), parse.err.size() - 1) << parse.err;
  }
}

}  // namespace
