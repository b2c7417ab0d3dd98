#include "formats/reading.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "formats/place_words.h"
#include "tests/support/temp_folder.h"

using namespace velmira::platform;
using namespace velmira::formats;

namespace {

using Groups = std::vector<std::vector<ScanCode>>;

// The groups a reading replays, each taken as the program waits.
Groups Replayed(Reading& reading) {
  Groups groups;
  std::vector<ScanCode> keys;
  while (reading.NextReplayed(2, keys)) groups.push_back(keys);
  return groups;
}

TEST(Reading, KeysGroupedByWaitsGoOnFromTheKeptTextOfTheSameIssueOnly) {
  Reading first;
  first.Begin("00000000000000aa", "");
  EXPECT_FALSE(first.Replaying());
  EXPECT_FALSE(first.Waiting()) << "a wait with no keys before it is no point of the reading";
  first.KeyPressed(kPcKeyDown);
  first.KeyPressed(kPcKeyDown);  // both before the program answered
  EXPECT_TRUE(first.Waiting());
  first.KeyPressed(kPcKeyEnter);
  EXPECT_TRUE(first.Waiting());
  const std::string text = first.Text();
  EXPECT_EQ(text, "velmira reading 1\nissue 00000000000000aa\ne050 e050\n1c\n");

  Reading second;
  std::vector<ScanCode> keys;
  second.Begin("00000000000000aa", text);
  EXPECT_FALSE(second.NextReplayed(1, keys)) << "the program has not waited yet";
  EXPECT_EQ(Replayed(second), (Groups{{kPcKeyDown, kPcKeyDown}, {kPcKeyEnter}}));

  struct Case {
    const char* what;
    std::string digest;
    std::string text;
  };
  const Case fresh[] = {
      {"another issue's", "00000000000000bb", text},
      {"an unknown header", "00000000000000aa", "velmira reading 2\nissue 00000000000000aa\n1c\n"},
      {"a word that is no key", "00000000000000aa",
       "velmira reading 1\nissue 00000000000000aa\n1c\nenter\n"},
      {"a key past 16 bits", "00000000000000aa",
       "velmira reading 1\nissue 00000000000000aa\n1e050\n"},
      {"key 0", "00000000000000aa", "velmira reading 1\nissue 00000000000000aa\n0\n"},
  };
  for (const Case& c : fresh) {
    Reading reading;
    reading.Begin(c.digest, c.text);
    EXPECT_FALSE(reading.Replaying()) << c.what;
  }
}

TEST(Reading, OneThatEndedIsNotKept) {
  Reading reading;
  reading.Begin("00000000000000aa", "");
  reading.KeyPressed(kPcKeyEnter);
  reading.Waiting();
  reading.Ended();
  EXPECT_EQ(reading.Text(), "");
}

// A preview's new build: the keys so far, the unanswered ones too, replay on
// the new issue and are recorded again as they go in; an ended one does not.
TEST(Reading, GoesOnOnAChangedIssueWithTheKeysSoFar) {
  Reading reading;
  reading.Begin("00000000000000aa", "");
  reading.KeyPressed(kPcKeyDown);
  reading.Waiting();
  reading.KeyPressed(kPcKeyEnter);  // not answered yet
  reading.GoOnFor("00000000000000bb");
  EXPECT_TRUE(reading.Replaying());
  std::vector<ScanCode> keys;
  ASSERT_TRUE(reading.NextReplayed(2, keys));
  for (ScanCode key : keys) reading.KeyPressed(key);
  reading.Waiting();
  ASSERT_TRUE(reading.NextReplayed(2, keys));
  EXPECT_EQ(keys, (std::vector<ScanCode>{kPcKeyEnter}));
  for (ScanCode key : keys) reading.KeyPressed(key);
  reading.Waiting();
  EXPECT_FALSE(reading.Replaying());
  EXPECT_EQ(reading.Text(), "velmira reading 1\nissue 00000000000000bb\ne050\n1c\n");
  // A second build in a row replays the same keys again.
  reading.GoOnFor("00000000000000cc");
  EXPECT_EQ(Replayed(reading), (Groups{{kPcKeyDown}, {kPcKeyEnter}}));

  Reading ended;
  ended.Begin("00000000000000aa", "");
  ended.KeyPressed(kPcKeyEnter);
  ended.Waiting();
  ended.Ended();
  ended.GoOnFor("00000000000000bb");
  EXPECT_FALSE(ended.Replaying());
  EXPECT_FALSE(ended.HasEnded());
}

TEST(Reading, TheIssueDigestFollowsTheFilesContentUnderAnyCase) {
  TempFolder folder;
  WriteBytes(folder / "file001.dat", {'P', 'I', 'C'});
  WriteBytes(folder / "mk2.vel", {1, 'A'});
  const std::string digest = IssueContentDigest(folder.path.string());
  EXPECT_EQ(digest.size(), 16u);
  EXPECT_EQ(IssueContentDigest(folder.path.string()), digest);
  std::filesystem::rename(folder / "mk2.vel", folder / "MK2.VEL");
  EXPECT_EQ(IssueContentDigest(folder.path.string()), digest) << "renamed to upper case";
  WriteBytes(folder / "MK2.VEL", {1, 'B'});
  EXPECT_NE(IssueContentDigest(folder.path.string()), digest) << "one byte changed";
  WriteBytes(folder / "MK2.VEL", {1, 'A'});
  WriteBytes(folder / "notes.txt", {'x'});
  EXPECT_EQ(IssueContentDigest(folder.path.string()), digest) << "a file not of the issue";
  std::filesystem::remove(folder / "MK2.VEL");
  EXPECT_NE(IssueContentDigest(folder.path.string()), digest) << "a file gone";
}

TEST(Reading, KeptUnderXdgStateHomeByTheFoldersPath) {
  TempFolder folder;
  const char* before = std::getenv("XDG_STATE_HOME");
  const std::string saved = before ? before : "";
  setenv("XDG_STATE_HOME", "/state", 1);
  const std::string file = ReadingFileFor(folder.path.string());
  EXPECT_EQ(file.rfind("/state/velmira/reading-", 0), 0u) << file;
  EXPECT_EQ(ReadingFileFor((folder.path / ".").string()), file) << "the same folder";
  EXPECT_NE(ReadingFileFor(folder.path.parent_path().string()), file);
  if (before)
    setenv("XDG_STATE_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_STATE_HOME");
}

TEST(PlaceWords, TitlesNameTheIssueThenTheMenuOrTheArticleAndPage) {
  IssueSettings words = SampleIssueSettings();
  ProgramPlace menu;
  menu.kind = PlaceKind::Menu;
  menu.menu = MenuId::GameReview;
  EXPECT_EQ(PlaceTitle(words, menu), "Velmira #1 — RECENZJE GIER");
  ProgramPlace article;
  article.kind = PlaceKind::Article;
  article.title = "NOWOsCI";  // the font's codes: s is Ś
  article.page = 2;
  article.pageCount = 4;
  EXPECT_EQ(PlaceTitle(words, article), "Velmira #1 — NOWOŚCI, page 2/4");
  ProgramPlace end;
  end.kind = PlaceKind::End;
  EXPECT_EQ(PlaceTitle(words, end), "Velmira #1");
  PlaceEntry entry;
  entry.leads = EntryLeads::Menu;
  entry.menu = MenuId::SecondSection;
  EXPECT_EQ(EntryName(words, entry), "HUMOR");
  entry.leads = EntryLeads::Back;
  EXPECT_EQ(EntryName(words, entry), "WYJŚCIE");
  // Another issue's words, from its issue.ini; the main menu keeps its name.
  std::vector<IssueIniProblem> problems;
  words = ParseIssueIni("name = Velmira #2\n[menus]\nreview = GRY\nleave = POWRÓT\n", problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(PlaceTitle(words, menu), "Velmira #2 — GRY");
  EXPECT_EQ(EntryName(words, entry), "POWRÓT");
  menu.menu = MenuId::Main;
  EXPECT_EQ(PlaceTitle(words, menu), "Velmira #2 — MENU GŁÓWNE");
}

}  // namespace
