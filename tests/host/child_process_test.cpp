// A child process started, waited for and stopped: its exit code or signal
// as a shell gives it, its working folder, and a program that cannot run.
#include "host/process/child_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "../support/temp_folder.h"

using namespace velmira::host;

namespace {

TEST(ChildProcess, EndsAsAShellWouldSay) {
  struct Case {
    const char* script;
    int code, signal, status;
  } cases[] = {
      {"exit 0", 0, 0, 0},
      {"exit 3", 3, 0, 3},
      {"kill -TERM $$", 0, 15, 143},
      {"kill -HUP $$", 0, 1, 129},
  };
  for (const Case& c : cases) {
    ChildProcess child;
    std::string why;
    ASSERT_TRUE(child.Start({"sh", "-c", c.script}, {}, why)) << why;
    EXPECT_TRUE(child.Running());
    const ChildEnd end = child.Wait();
    EXPECT_FALSE(child.Running());
    EXPECT_EQ(end.code, c.code) << c.script;
    EXPECT_EQ(end.signal, c.signal) << c.script;
    EXPECT_EQ(end.Status(), c.status) << c.script;
  }
}

TEST(ChildProcess, RunsInItsFolderAndIsStoppedWhenAsked) {
  TempFolder temp;
  ChildProcess child;
  std::string why;
  ASSERT_TRUE(child.Start({"sh", "-c", "pwd >here.tmp; mv here.tmp here; exec sleep 30"},
                          {temp.path, true, -1}, why))
      << why;
  // Stopped once it has said where it runs.
  for (int wait = 0; wait < 500 && !std::filesystem::exists(temp.path / "here"); ++wait) {
    usleep(10000);
  }
  const ChildEnd end = child.Stop();
  EXPECT_EQ(end.signal, 15);
  std::ifstream here(temp.path / "here");
  std::string folder;
  std::getline(here, folder);
  EXPECT_EQ(folder, temp.path.string());
}

TEST(ChildProcess, AProgramThatCannotRunIsNamedWhy) {
  TempFolder temp;
  const std::pair<std::vector<std::string>, ChildOptions> cases[] = {
      {{"velmira-no-such-program"}, {}},
      {{(temp.path / "missing").string()}, {}},
      {{"sh", "-c", "exit 0"}, {temp.path / "no-folder", false, -1}},
  };
  for (const auto& [words, options] : cases) {
    ChildProcess child;
    std::string why;
    EXPECT_FALSE(child.Start(words, options, why)) << words[0];
    EXPECT_EQ(why, "No such file or directory") << words[0];
    EXPECT_FALSE(child.Running());
  }
}

}  // namespace
