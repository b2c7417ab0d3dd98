#include "formats/opened_issue.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "formats/reading.h"
#include "tests/support/temp_folder.h"

using namespace velmira::formats;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// An issue whose two pictures are there and whole, and of whose articles
// only MK2.VEL (in capitals) is there, with a line of three characters.
void WritePartOfAnIssue(const TempFolder& folder) {
  Bytes picture(64003, 7);
  picture[0] = 'P', picture[1] = 'I', picture[2] = 'C';
  WriteBytes(folder / "file001.dat", picture);
  WriteBytes(folder / "File002.Dat", picture);
  Bytes record(51, ' ');
  record[0] = 3;
  WriteBytes(folder / "MK2.VEL", record);
}

TEST(OpenedIssue, ItsCheckWordsStartAndReadingComeFromTheFolder) {
  setenv("XDG_STATE_HOME", "/state", 1);
  TempFolder folder;
  WritePartOfAnIssue(folder);
  const std::string dir = folder.path.string();
  WriteBytes(folder / "ISSUE.ini",
             Text("name = Numer 2\nfarewell = Do widzenia\n[titles]\nmk2 =\nzzz = 1\n"));

  const OpenedIssue issue = OpenIssue(dir);
  EXPECT_TRUE(issue.IsIssue());
  EXPECT_EQ(issue.check.filesFound, 3);
  EXPECT_EQ(issue.check.soundPictures, 2);
  EXPECT_EQ(issue.ini.words.name, "Numer 2");
  EXPECT_EQ(issue.start.farewell, "Do widzenia");
  ASSERT_EQ(issue.start.titles.size(), kIssueArticleCount);
  EXPECT_EQ(issue.start.titles[0].fileName, "mk2.vel");
  EXPECT_EQ(issue.start.titles[0].title, "MK II");  // the bad line keeps the sample's
  EXPECT_EQ(issue.readingFile, ReadingFileFor(dir));
  EXPECT_TRUE(issue.readingFile.starts_with("/state/velmira/")) << issue.readingFile;

  // The check's problems first, then issue.ini's errors, then its warnings.
  const std::vector<std::string> messages = issue.Messages();
  ASSERT_EQ(messages.size(), issue.check.problems.size() + 2);
  EXPECT_EQ(messages[0], dir + "/fif.vel: missing");
  EXPECT_EQ(messages[messages.size() - 2],
            dir + "/ISSUE.ini:4: [titles] mk2: no value; \"MK II\" is kept");
  EXPECT_TRUE(messages.back().starts_with(dir + "/ISSUE.ini:5: warning: unknown key 'zzz'"))
      << messages.back();
}

TEST(OpenedIssue, WithoutIssueIniTheMagazineStartsAsPublished) {
  TempFolder folder;
  WritePartOfAnIssue(folder);
  const OpenedIssue issue = OpenIssue(folder.path.string());
  EXPECT_FALSE(issue.ini.found);
  EXPECT_TRUE(issue.start.titles.empty());
  EXPECT_TRUE(issue.start.farewell.empty());
  EXPECT_EQ(issue.ini.words.name, SampleIssueWords().name);
  EXPECT_EQ(issue.Messages(), issue.check.problems);
}

TEST(OpenedIssue, AFolderWithNoneOfTheFilesIsNoIssueAndSaysOnlyThat) {
  TempFolder folder;
  WriteBytes(folder / "issue.ini", Text("name = Numer 2\nzzz = 1\n"));
  const OpenedIssue issue = OpenIssue(folder.path.string());
  EXPECT_FALSE(issue.IsIssue());
  EXPECT_EQ(issue.Messages(), std::vector<std::string>{NotAnIssueMessage(folder.path.string())});
}

TEST(IssueFolderEntries, FilesAreFoundUnderAnyCaseAndNamesThatDifferOnlyInCaseAreKeptTogether) {
  TempFolder folder;
  WritePartOfAnIssue(folder);
  WriteBytes(folder / "Mk2.vel", {});
  std::error_code failure;
  EntriesByName entries = IssueFolderEntries(folder.path.string(), failure);
  EXPECT_FALSE(failure);
  EXPECT_EQ(entries["file002.dat"], std::vector<std::string>{"File002.Dat"});
  std::sort(entries["mk2.vel"].begin(), entries["mk2.vel"].end());
  EXPECT_EQ(entries["mk2.vel"], (std::vector<std::string>{"MK2.VEL", "Mk2.vel"}));
  EXPECT_EQ(entries.count("fif.vel"), 0u);

  EXPECT_EQ(IssueFilePath(folder.path.string(), "file002.dat"), folder.path / "File002.Dat");
  EXPECT_EQ(IssueFilePath(folder.path.string(), "fif.vel"), folder.path / "fif.vel")
      << "a missing file keeps the name asked for";

  IssueFolderEntries((folder.path / "nothing").string(), failure);
  EXPECT_TRUE(failure) << "a folder that is not there cannot be listed";
}

}  // namespace
