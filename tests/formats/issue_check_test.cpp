#include "formats/issue_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/temp_folder.h"

using namespace velmira::formats;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes GoodPicture() {
  Bytes file(64003, 7);
  file[0] = 'P', file[1] = 'I', file[2] = 'C';
  return file;
}

Bytes Records(size_t count, uint8_t length = 4) {
  Bytes file(count * 51, 'A');
  for (size_t i = 0; i < count; ++i) file[i * 51] = length;
  return file;
}

void WriteGoodIssue(const TempFolder& folder) {
  WriteBytes(folder / "file001.dat", GoodPicture());
  WriteBytes(folder / "FILE002.DAT", GoodPicture());  // any case, as on a DOS disk
  for (const char* name :
       {"mk2.vel", "fif.vel", "tim.vel", "mnt.vel", "lis.vel", "zab.vel", "dow.vel", "odr.vel"}) {
    WriteBytes(folder / name, Records(3));
  }
  WriteBytes(folder / "Now.Vel", {});  // an empty article is one blank page
}

TEST(IssueCheck, CompleteIssueHasNoProblems) {
  TempFolder folder;
  WriteGoodIssue(folder);
  WriteBytes(folder / "readme.txt", {'x'});
  const IssueCheck check = CheckIssue(folder.path.string());
  EXPECT_TRUE(check.problems.empty());
  EXPECT_EQ(check.soundPictures, 2);
  EXPECT_EQ(SoundPictures(folder.path.string()), 2);
  // The empty article is well-formed, but told of.
  EXPECT_EQ(EmptyArticleWarnings(folder.path.string()),
            std::vector<std::string>{folder.path.string() +
                                     "/Now.Vel: warning: an empty article (no lines); its pages "
                                     "show nothing"});
}

TEST(IssueCheck, AnArticleOfBlankLinesIsWarnedOfAndOneCharacterIsEnough) {
  TempFolder folder;
  WriteGoodIssue(folder);
  Bytes blank = Records(2, 50);
  std::fill(blank.begin() + 1, blank.begin() + 51, ' ');
  std::fill(blank.begin() + 52, blank.end(), ' ');
  WriteBytes(folder / "Now.Vel", blank);
  EXPECT_EQ(EmptyArticleWarnings(folder.path.string()),
            std::vector<std::string>{folder.path.string() +
                                     "/Now.Vel: warning: an empty article (only blank lines); its "
                                     "pages show nothing"});
  blank[60] = '.';
  WriteBytes(folder / "Now.Vel", blank);
  EXPECT_TRUE(EmptyArticleWarnings(folder.path.string()).empty());
  // What the length byte leaves out is not shown.
  blank[51] = 5;
  WriteBytes(folder / "Now.Vel", blank);
  EXPECT_EQ(EmptyArticleWarnings(folder.path.string()).size(), 1u);
}

TEST(IssueCheck, EachProblemIsOneLineNamingItsFile) {
  struct Case {
    const char* name;  // the file written or removed
    Bytes bytes;
    bool remove;
    std::string problem;  // after the folder's name
    int soundPictures;
  };
  Bytes badSignature = GoodPicture();
  badSignature[0] = 'p';
  Bytes shortPicture = GoodPicture();
  shortPicture.pop_back();
  Bytes longLine = Records(5);
  longLine[3 * 51] = 51;
  Bytes extra = Records(2);
  extra.insert(extra.end(), {1, 2, 3});
  const std::vector<Case> cases = {
      {"fif.vel", {}, true, "/fif.vel: missing", 2},
      {"FILE002.DAT", {}, true, "/file002.dat: missing", 1},
      {"file001.dat", shortPicture, false,
       "/file001.dat: 64002 bytes; a picture file is 64003 bytes", 1},
      {"file001.dat", badSignature, false, "/file001.dat: does not begin with \"PIC\"", 1},
      {"File002.dat", GoodPicture(), false,
       ": FILE002.DAT, File002.dat differ only in case; a DOS disk holds one", 1},
      {"Now.Vel", extra, false, "/Now.Vel: 3 bytes after the last whole record", 2},
      {"tim.vel", longLine, false, "/tim.vel: line 4: length byte 51 is above 50", 2},
      {"lis.vel", Records(1981), false,
       "/lis.vel: 1981 lines; an article holds at most 1980 (99 pages)", 2},
      {"MK2.VEL", Records(1), false, ": MK2.VEL, mk2.vel differ only in case; a DOS disk holds one",
       2},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    WriteGoodIssue(folder);
    if (c.remove) {
      std::filesystem::remove(folder / c.name);
    } else {
      WriteBytes(folder / c.name, c.bytes);
    }
    const IssueCheck check = CheckIssue(folder.path.string());
    EXPECT_EQ(check.problems, std::vector<std::string>{folder.path.string() + c.problem});
    EXPECT_EQ(check.soundPictures, c.soundPictures) << c.problem;
    // The pictures' part alone, which the page runs before its first picture.
    EXPECT_EQ(SoundPictures(folder.path.string()), c.soundPictures) << c.problem;
  }
  EXPECT_EQ(SoundPictures((std::filesystem::temp_directory_path() / "velmira-none").string()), 0);
  const std::string missing = (std::filesystem::temp_directory_path() / "velmira-none").string();
  EXPECT_EQ(CheckIssue(missing).problems, std::vector<std::string>{missing + ": no such folder"});
  TempFolder folder;
  WriteGoodIssue(folder);
  const std::string file = folder / "file001.dat";
  EXPECT_EQ(CheckIssue(file).problems, std::vector<std::string>{file + ": not a folder"});
}

// What a reader of a damaged issue will see: almost black menus without a
// sound picture file, a runtime error where an article is missing; nothing
// for problems that show nothing of the kind.
TEST(IssueCheck, SaysWhatTheReaderWillSee) {
  const std::string pictures =
      "A picture file is missing or damaged: the menus it draws stay almost black, and the "
      "arrows and Enter still move through them and open their entries.";
  const struct {
    std::vector<const char*> removed;
    bool badPicture;
    std::vector<std::string> outlook;
  } cases[] = {
      {{}, false, {}},
      {{"tim.vel"},
       false,
       {"1 article is missing: opening it ends the magazine with runtime error 2."}},
      {{"file001.dat"}, false, {pictures}},
      {{}, true, {pictures}},
      {{"FILE002.DAT", "mk2.vel", "odr.vel"},
       false,
       {pictures, "2 articles are missing: opening one ends the magazine with runtime error 2."}},
  };
  for (const auto& one : cases) {
    TempFolder folder;
    WriteGoodIssue(folder);
    for (const char* name : one.removed) std::filesystem::remove(folder / name);
    if (one.badPicture) WriteBytes(folder / "file001.dat", Bytes(10, 'x'));
    EXPECT_EQ(CheckIssue(folder.path.string()).outlook, one.outlook) << one.removed.size();
  }
}

// Something else in a file's place is named for what it is, without waiting
// on a pipe for a writer; a path too long to look at says so.
TEST(IssueCheck, APipeOrFolderInAFilesPlaceIsNamedAndALongPathSaysWhy) {
  TempFolder folder;
  WriteGoodIssue(folder);
  std::filesystem::remove(folder / "odr.vel");
  ASSERT_EQ(mkfifo((folder / "odr.vel").c_str(), 0600), 0);
  std::filesystem::remove(folder / "fif.vel");
  std::filesystem::create_directory(folder / "fif.vel");
  alarm(10);  // a wait ends the test program
  const std::vector<std::string> problems = CheckIssue(folder.path.string()).problems;
  alarm(0);
  const std::string dir = folder.path.string();
  EXPECT_EQ(problems, (std::vector<std::string>{dir + "/fif.vel: is a folder, not a file",
                                                dir + "/odr.vel: is a pipe, not a file"}));
  const std::string tooLong = dir + "/" + std::string(4320, 'a');
  EXPECT_EQ(CheckIssue(tooLong).problems,
            std::vector<std::string>{tooLong + ": File name too long"});
}

// Random bytes have a problem in every line: twenty are named, then a count.
TEST(IssueCheck, AfterTwentyProblemsInAFileOneLineCountsTheRest) {
  TempFolder folder;
  WriteGoodIssue(folder);
  WriteBytes(folder / "zab.vel", Records(1000, 60));
  const std::vector<std::string> problems = CheckIssue(folder.path.string()).problems;
  ASSERT_EQ(problems.size(), 21u);
  EXPECT_EQ(problems[19], folder / "zab.vel" + ": line 20: length byte 60 is above 50");
  EXPECT_EQ(problems[20], folder / "zab.vel" + ": 980 more problems");
}

TEST(IssueCheck, AllProblemsAreReported) {
  TempFolder folder;
  WriteGoodIssue(folder);
  std::filesystem::remove(folder / "file001.dat");
  std::filesystem::remove(folder / "odr.vel");
  WriteBytes(folder / "dow.vel", {0});
  const std::string dir = folder.path.string();
  EXPECT_EQ(CheckIssue(dir).problems, (std::vector<std::string>{
                                          dir + "/file001.dat: missing",
                                          dir + "/dow.vel: 1 byte after the last whole record",
                                          dir + "/odr.vel: missing",
                                      }));
}

}  // namespace
