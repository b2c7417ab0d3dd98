// The issue build as a unit: its record read back, content keys, and builds
// of a small source folder that convert only what changed and replace the
// output only when everything built.
#include "tools/issue/issue_build.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../support/temp_folder.h"
#include "formats/issue_ini.h"
#include "formats/picture.h"
#include "platform/file_formats.h"
#include "tools/lib/tool_files.h"

using namespace velmira::formats;
using namespace velmira::platform;
using namespace velmira::tools;

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Sources of a whole issue: two blank pictures in the default palette and
// nine articles of a line each.
void MakeSources(const fs::path& source) {
  fs::create_directories(source / "art");
  fs::create_directories(source / "articles");
  const auto palette = DefaultPaletteRgb();
  const std::vector<uint8_t> blank(static_cast<size_t>(kPageWidth) * kPageHeight, 0);
  std::string error;
  for (const IssueProduct& product : IssueProducts()) {
    if (product.source.starts_with("art/")) {
      ASSERT_TRUE(WritePngWhole((source / product.source).string(), kPageWidth, kPageHeight,
                                blank.data(), palette.data(), error))
          << error;
    } else {
      WriteText(source / product.source, "ARTYKUL " + product.source + "\n");
    }
  }
}

TEST(BuildRecord, ReadsMadeFilesAndTheirWarnings) {
  const BuildRecord record = ParseBuildRecord(
      "warning mk2.vel before it was made is dropped\n"
      "made mk2.vel 0123456789abcdef-en fedcba9876543210\n"
      "warning mk2.vel line 3: a ? for \xE2\x80\xA0\n"
      "warning mk2.vel line 4: another\n"
      "made file001.dat aaaa-en bbbb\n"
      "later kinds are skipped\n"
      "warning fif.vel of no file made\n");
  ASSERT_EQ(record.size(), 2u);
  const EarlierProduct& mk2 = record.at("mk2.vel");
  EXPECT_EQ(mk2.sourceKey, "0123456789abcdef-en");
  EXPECT_EQ(mk2.madeKey, "fedcba9876543210");
  EXPECT_EQ(mk2.warnings,
            (std::vector<std::string>{"line 3: a ? for \xE2\x80\xA0", "line 4: another"}));
  EXPECT_TRUE(record.at("file001.dat").warnings.empty());
  EXPECT_TRUE(ParseBuildRecord("").empty());
}

TEST(ContentKey, SixteenHexDigitsThatFollowEveryByte) {
  const std::string key = ContentKey({1, 2, 3});
  ASSERT_EQ(key.size(), 16u);
  EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(ContentKey({1, 2, 3}), key);
  EXPECT_NE(ContentKey({1, 2, 4}), key);
  EXPECT_NE(ContentKey({1, 2, 3, 0}), key);
  EXPECT_NE(ContentKey({}), ContentKey({0}));
}

TEST(IssueBuild, ConvertsOnlyWhatChanged) {
  TempFolder temp;
  const fs::path source = temp.path / "src";
  const fs::path out = temp.path / "issue";
  MakeSources(source);

  IssueBuild first(source, out);
  ASSERT_EQ(first.Run(), 0) << testing::PrintToString(first.Errors());
  EXPECT_EQ(first.Converted(), 11u);
  EXPECT_EQ(first.Unchanged(), 0u);
  for (const char* name : kIssueFileNames) EXPECT_TRUE(fs::is_regular_file(out / name)) << name;
  EXPECT_TRUE(fs::is_regular_file(out / kBuildRecordName));

  IssueBuild again(source, out);
  ASSERT_EQ(again.Run(), 0);
  EXPECT_EQ(again.Converted(), 0u);
  EXPECT_EQ(again.Unchanged(), 11u);

  // One source edited, and one made file changed by hand: both made again.
  WriteText(source / "articles/fif.txt", "NOWY TEKST\n");
  WriteText(out / "tim.vel", "zepsuty");
  IssueBuild edited(source, out);
  ASSERT_EQ(edited.Run(), 0);
  EXPECT_EQ(edited.Converted(), 2u);
  EXPECT_EQ(edited.Unchanged(), 9u);
  EXPECT_NE(ReadText(out / "tim.vel"), "zepsuty");
}

TEST(IssueBuild, AFailedBuildLeavesTheEarlierOneAsItWas) {
  TempFolder temp;
  const fs::path source = temp.path / "src";
  const fs::path out = temp.path / "issue";
  MakeSources(source);
  ASSERT_EQ(IssueBuild(source, out).Run(), 0);
  const std::string before = ReadText(out / "mk2.vel");

  WriteText(source / "articles/mk2.txt", "NOWY\n");
  fs::remove(source / "articles/now.txt");
  IssueBuild failed(source, out);
  EXPECT_NE(failed.Run(), 0);
  ASSERT_FALSE(failed.Errors().empty());
  EXPECT_NE(failed.Errors().front().find("articles/now.txt"), std::string::npos)
      << failed.Errors().front();
  EXPECT_EQ(ReadText(out / "mk2.vel"), before);
  // Nothing is left beside the output.
  for (const auto& entry : fs::directory_iterator(temp.path)) {
    EXPECT_TRUE(entry.path().filename() == "src" || entry.path().filename() == "issue")
        << entry.path();
  }
}

TEST(FolderPath, NamesTheFolderWithoutALastSlash) {
  const std::pair<const char*, const char*> cases[] = {
      {"out/", "out"}, {"a/b//", "a/b"}, {"./x/../y", "y"}, {"", "."}, {".", "."}, {"/", "/"}};
  for (const auto& [given, want] : cases) EXPECT_EQ(FolderPath(given), want) << given;
}

}  // namespace
