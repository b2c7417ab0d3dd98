// F12's two files, saved both or neither: a disk that takes the first and
// not the second leaves no screenshot half made.
#include "frontends/window/window_screenshot.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "platform/bios.h"
#include "platform/machine.h"
#include "tests/support/machine_support.h"
#include "tests/support/temp_folder.h"

using namespace velmira::platform;
using namespace velmira::window;

namespace fs = std::filesystem;

namespace {

TEST(Screenshot, BothFilesOrNeither) {
  ResetMachine(MachineConfig{});
  SetVideoMode(0x13);
  TempFolder folder;
  const std::string message = SaveScreenshot(folder.path.string());
  EXPECT_EQ(message, "screenshot saved as velmira-0001.png and velmira-0001-4x3.png in " +
                         folder.path.string());
  const uintmax_t small = fs::file_size(folder / "velmira-0001.png");
  const uintmax_t large = fs::file_size(folder / "velmira-0001-4x3.png");
  ASSERT_LT(small, large);

  // Room for the first file and not the second, as a nearly full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit tight = before;
  tight.rlim_cur = static_cast<rlim_t>((small + large) / 2);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  const std::string refused = SaveScreenshot(folder.path.string());
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(refused, "screenshot not saved: cannot write " + folder / "velmira-0002-4x3.png" +
                         ": File too large");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder.path)) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"velmira-0001-4x3.png", "velmira-0001.png"}))
      << "neither of the second shot's files, nor a new file beside them";
}

}  // namespace
