/*
 * Plays one script against the magazine program twice and compares the files byte for byte, since
 * a run should depend only on its script and its issue. WriteIssue makes the data in a temporary
 * folder, and the script is built once per run so that its outputs carry the run's name. Two blank
 * pictures would also be equal, so the end of the test checks that the screens differ and hold
 * enough colours.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "app/script.h"
#include "frontends/headless/headless.h"
#include "host/png/png_image.h"
#include "shell/magazine.h"

using namespace velmira::platform;
using namespace velmira::shell;
using namespace velmira::host;
using namespace velmira::headless;
using namespace velmira::app;

namespace fs = std::filesystem;

namespace {

// A file that can't be opened gives an empty vector, so check for emptiness before comparing: two
// missing files would count as equal.
std::vector<uint8_t> FileBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A small issue: two pictures of stripes ("PIC", then four planes of 16000
// bytes) and nine articles of three 51-byte records each.
void WriteIssue(const fs::path& folder) {
  fs::create_directories(folder);
  for (int picture = 1; picture <= 2; ++picture) {
    std::string bytes = "PIC";
    // Each stretch of 80 bytes holds one value, one higher than the stretch before: picture 1
    // starts with 80 bytes of 37, then 80 of 38. The 37 per picture keeps the two files different.
    for (int i = 0; i < 64000; ++i) bytes += static_cast<char>((i / 80 + picture * 37) % 256);
    WriteFile(folder / ("file00" + std::to_string(picture) + ".dat"), bytes);
  }
  for (const char* name : {"mk2", "fif", "tim", "mnt", "lis", "zab", "dow", "odr", "now"}) {
    std::string bytes;
    for (const std::string line : {"LINIA PIERWSZA", "", "KONIEC"}) {
      // A length byte, then the text padded to 50: "LINIA PIERWSZA" gives 14, its 14 characters
      // and 36 spaces. Texts must not be longer than 50, or the subtraction wraps.
      bytes += static_cast<char>(line.size());
      bytes += line + std::string(50 - line.size(), ' ');
    }
    WriteFile(folder / (std::string(name) + ".vel"), bytes);
  }
}

TEST(MagazineRun, TheSameScriptGivesTheSameBytesEveryRun) {
  fs::path folder =
      fs::temp_directory_path() / ("velmira-magazine-run-" + std::to_string(getpid()));
  fs::remove_all(folder);
  WriteIssue(folder / "issue");
  MachineConfig config;
  config.issueFolder = (folder / "issue").string();

  // Through the menu into an article and back, with pictures on the way.
  auto scriptFor = [&](const std::string& run) {
    std::string prefix = (folder / run).string();
    std::string text = "idle\nkey down\nidle\nwait 300ms\nshot " + prefix + "-menu.png\nvram " +
                       prefix + "-menu.vram\nkey down\nidle\nkey enter\nidle\nwait 1s\nshot " +
                       prefix + "-article.png\nkey esc\nidle\nvram " + prefix + "-back.vram\n";
    Script script;
    ScriptError error;
    EXPECT_TRUE(ParseScript(text, script, error)) << error.message;
    return script;
  };
  for (const char* run : {"first", "second"}) {
    // Both runs share this process, so anything the first leaves behind could show as a difference
    // in the second's files.
    HeadlessResult result = RunHeadless(RunMagazineProgram, config, scriptFor(run));
    EXPECT_EQ(result.exitStatus, 0) << result.error.message;
    EXPECT_FALSE(result.programEnded);
  }

  for (const char* file : {"-menu.png", "-menu.vram", "-article.png", "-back.vram"}) {
    std::vector<uint8_t> first = FileBytes(folder / ("first" + std::string(file)));
    EXPECT_FALSE(first.empty()) << file;
    EXPECT_EQ(first, FileBytes(folder / ("second" + std::string(file)))) << file;
  }
  // The pictures show something: the menu and the article differ, and the
  // menu has more than a couple of colours.
  EXPECT_NE(FileBytes(folder / "first-menu.png"), FileBytes(folder / "first-article.png"));
  PngImage menu;
  std::string error;
  ASSERT_TRUE(ReadPng((folder / "first-menu.png").string(), menu, error)) << error;
  std::set<uint32_t> colours;
  // Adding to i, and not subtracting from size(), keeps the bound right for an empty picture too.
  for (size_t i = 0; i + 2 < menu.rgb.size(); i += 3) {
    colours.insert(uint32_t(menu.rgb[i]) << 16 | uint32_t(menu.rgb[i + 1]) << 8 | menu.rgb[i + 2]);
  }
  EXPECT_GT(colours.size(), 8u);
  fs::remove_all(folder);
}

}  // namespace
