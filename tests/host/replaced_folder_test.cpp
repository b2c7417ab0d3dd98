// Folders written whole: the new folder beside the output, put in its place
// over nothing or over an earlier one, links to the output followed, and
// the removal a stop signal makes, which never follows a link out.
#include "host/files/replaced_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "../support/temp_folder.h"

using namespace velmira::host;

namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& path, const char* text = "x") {
  std::ofstream(path) << text;
}

TEST(ReplacedFolder, ANewFolderBesideTakesTheOutputsPlace) {
  TempFolder temp;
  const fs::path out = temp.path / "out";
  std::string why;
  for (int round = 0; round < 2; ++round) {  // over nothing, then over the first
    fs::path made;
    ASSERT_TRUE(MakeFolderBeside(out, made, why)) << why;
    EXPECT_EQ(made.parent_path(), temp.path);
    EXPECT_TRUE(made.filename().string().starts_with(".out.new-")) << made;
    struct stat info {};
    ASSERT_EQ(stat(made.c_str(), &info), 0);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0777 & ~mask);
    Touch(made / ("round" + std::to_string(round)));
    ASSERT_TRUE(PutFolderInPlace(made, out, why)) << why;
    EXPECT_TRUE(fs::exists(out / ("round" + std::to_string(round))));
    EXPECT_FALSE(fs::exists(out / ("round" + std::to_string(round - 1))));
  }
  // Only the output is left: no new or old folder beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.path), fs::directory_iterator()), 1);
}

// The earlier folder removed from several threads goes whole, folders of
// every depth with it, and nothing it links to.
TEST(ReplacedFolder, TheEarlierFolderGoesWholeFromSeveralThreads) {
  TempFolder temp;
  const fs::path out = temp.path / "out";
  const fs::path outside = temp.path / "outside";
  fs::create_directories(outside / "inner");
  Touch(outside / "keep");
  Touch(outside / "inner" / "keep");
  std::string why;
  fs::path made;
  ASSERT_TRUE(MakeFolderBeside(out, made, why)) << why;
  for (int i = 0; i < 20; ++i) {
    const fs::path issue = made / "issues" / std::to_string(i);
    fs::create_directories(issue / "pictures" / "deep");
    for (int j = 0; j < 30; ++j) Touch(issue / "pictures" / (std::to_string(j) + ".png"));
    Touch(issue / "pictures" / "deep" / "last");
    Touch(issue / "index.html");
  }
  fs::create_directory_symlink(outside, made / "link-to-folder");
  fs::create_directory_symlink(outside / "inner", made / "issues" / "0" / "link-to-inner");
  fs::create_symlink(outside / "keep", made / "issues" / "1" / "link-to-file");
  ASSERT_TRUE(PutFolderInPlace(made, out, why)) << why;
  ASSERT_TRUE(MakeFolderBeside(out, made, why)) << why;
  Touch(made / "new");
  ASSERT_TRUE(PutFolderInPlace(made, out, why, 4)) << why;
  EXPECT_TRUE(fs::exists(out / "new"));
  EXPECT_FALSE(fs::exists(out / "issues"));
  EXPECT_TRUE(fs::exists(outside / "keep"));
  EXPECT_TRUE(fs::exists(outside / "inner" / "keep"));
  // Nothing but the output and what it linked to is left beside it.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(temp.path))
    left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"out", "outside"}));
}

TEST(ReplacedFolder, AStopRemovesTheNewFoldersAndNothingTheyLinkTo) {
  TempFolder temp;
  const fs::path outside = temp.path / "outside";
  fs::create_directory(outside);
  Touch(outside / "keep");
  std::string why;
  fs::path made, placed;
  ASSERT_TRUE(MakeFolderBeside(temp.path / "out", made, why)) << why;
  ASSERT_TRUE(MakeFolderBeside(temp.path / "done", placed, why)) << why;
  ASSERT_TRUE(PutFolderInPlace(placed, temp.path / "done", why)) << why;
  // A tree deeper than a directory read's buffer holds, with links out.
  fs::create_directories(made / "pictures" / "deep" / "er");
  for (int i = 0; i < 300; ++i) Touch(made / "pictures" / ("shot-" + std::to_string(i) + ".png"));
  Touch(made / "pictures" / "deep" / "er" / "last");
  fs::create_directory_symlink(outside, made / "link-to-folder");
  fs::create_symlink(outside / "keep", made / "pictures" / "link-to-file");

  RemoveNewFolders();
  EXPECT_FALSE(fs::exists(fs::symlink_status(made)));
  EXPECT_TRUE(fs::exists(outside / "keep"));
  EXPECT_TRUE(fs::is_directory(temp.path / "done"));
  // A folder abandoned is forgotten too: a later stop does not look for it.
  ASSERT_TRUE(MakeFolderBeside(temp.path / "out", made, why)) << why;
  AbandonFolder(made);
  fs::create_directory(made);
  RemoveNewFolders();
  EXPECT_TRUE(fs::is_directory(made));
}

TEST(ReplacedFolder, LinksToTheOutputAreFollowed) {
  TempFolder temp;
  fs::create_directories(temp.path / "real");
  fs::create_directory_symlink("real", temp.path / "one");
  fs::create_symlink("one", temp.path / "two");
  fs::create_symlink("nowhere/new", temp.path / "dangling");
  fs::create_symlink("loop", temp.path / "loop");
  const std::pair<const char*, const char*> cases[] = {
      {"real", "real"}, {"two", "real"}, {"dangling", "nowhere/new"}, {"missing", "missing"}};
  for (const auto& [given, want] : cases) {
    fs::path folder;
    std::string why;
    ASSERT_TRUE(FollowFolderLinks(temp.path / given, folder, why)) << given << ": " << why;
    EXPECT_EQ(folder, temp.path / want) << given;
  }
  fs::path folder;
  std::string why;
  EXPECT_FALSE(FollowFolderLinks(temp.path / "loop", folder, why));
  EXPECT_NE(why.find("symbolic links"), std::string::npos) << why;
}

}  // namespace
