#include "formats/reading.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "formats/place_words.h"
#include "shell/place_report.h"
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

// Each key of a way as a group of its own, as the reading puts them in.
Groups OneAWait(const std::vector<ScanCode>& way) {
  Groups groups;
  for (ScanCode key : way) groups.push_back({key});
  return groups;
}

// An issue folder with articles of these many lines (the rest missing).
struct Articles {
  TempFolder folder;
  explicit Articles(std::initializer_list<std::pair<const char*, int>> lines) {
    for (const auto& [file, count] : lines) {
      WriteBytes(folder / file, std::vector<uint8_t>(static_cast<size_t>(count) * 51, 0));
    }
  }
  PlaceMap Places() const { return PlaceMap(velmira::shell::MagazineMap(), folder.path.string()); }
};

ProgramPlace MenuReport(MenuId menu, uint8_t highlighted) {
  ProgramPlace report;
  report.kind = PlaceKind::Menu;
  report.menu = menu;
  report.highlighted = highlighted;
  return report;
}

ProgramPlace ArticleReport(const char* file, int16_t page) {
  ProgramPlace report;
  report.kind = PlaceKind::Article;
  report.file = file;
  report.page = page;
  return report;
}

constexpr const char* kDigest = "00000000000000aa";

// The place is kept, a few lines whatever came before, and the next start
// goes there by the shortest way, one key at each wait; the main menu
// keeps whether it was drawn again since the intro.
TEST(Reading, KeepsThePlaceAndGoesBackByTheShortestWay) {
  const Articles issue({{"odr.vel", 45}, {"mnt.vel", 30}});
  const PlaceMap places = issue.Places();
  Reading first;
  EXPECT_EQ(first.Begin(kDigest, "", places), "");
  EXPECT_FALSE(first.Replaying());
  first.PlaceChanged(MenuReport(MenuId::Main, 1));
  EXPECT_TRUE(first.Waiting()) << "the first wait is worth saving";
  EXPECT_FALSE(first.Waiting()) << "nothing changed since";
  EXPECT_EQ(first.Text(), "") << "at the start nothing is kept";
  for (int round = 0; round < 50; ++round) {  // a long reading keeps no more
    first.PlaceChanged(MenuReport(MenuId::Main, 3));
    first.PlaceChanged(ArticleReport("odr.vel", 1));
    first.PlaceChanged(ArticleReport("odr.vel", 2));
  }
  EXPECT_TRUE(first.Waiting());
  EXPECT_EQ(first.Text(), "velmira place 1\nissue 00000000000000aa\nat odr:2\n");
  first.PlaceChanged(MenuReport(MenuId::Main, 3));
  EXPECT_EQ(first.Text(), "velmira place 1\nissue 00000000000000aa\nat main/3 redrawn\n");

  struct Case {
    const char* what;
    std::string digest;
    std::string text;
    Place place;  // where the way leads
  };
  Place odr2{PlaceKind::Article, MenuId::Main, 1, false, "odr.vel", 2};
  Place redrawn{PlaceKind::Menu, MenuId::Main, 3, true, "", 1};
  Place intro{PlaceKind::Menu, MenuId::Main, 3, false, "", 1};
  Place mntLast{PlaceKind::Article, MenuId::Main, 1, false, "mnt.vel", 2};
  Place nowOpener{PlaceKind::Menu, MenuId::Main, 4, false, "", 1};
  const Case cases[] = {
      {"an article's page", kDigest, "velmira place 1\nissue 00000000000000aa\nat odr:2\n", odr2},
      {"the main menu drawn again", kDigest, first.Text(), redrawn},
      {"the main menu after the intro", kDigest,
       "velmira place 1\nissue 00000000000000aa\nat main/3\n", intro},
      {"another issue's page, which it lacks: its last", "00000000000000bb",
       "velmira place 1\nissue 00000000000000aa\nat mnt:7\n", mntLast},
      {"an article gone: the entry that opens it", kDigest,
       "velmira place 1\nissue 00000000000000aa\nat now:1\n", nowOpener},
  };
  for (const Case& c : cases) {
    Reading second;
    EXPECT_EQ(second.Begin(c.digest, c.text, places), "") << c.what;
    std::vector<ScanCode> keys;
    EXPECT_FALSE(second.NextReplayed(1, keys)) << c.what << ": the program has not waited yet";
    EXPECT_EQ(Replayed(second), OneAWait(places.WayTo(c.place))) << c.what;
  }
  EXPECT_EQ(places.WayTo(odr2),
            (std::vector<ScanCode>{kPcKeyDown, kPcKeyDown, kPcKeyEnter, kPcKeyRight}));
  // Back to main entry 3 drawn again: through the article it opens.
  EXPECT_EQ(places.WayTo(redrawn),
            (std::vector<ScanCode>{kPcKeyDown, kPcKeyDown, kPcKeyEnter, kPcKeyEscape}));
}

// What older versions kept, every key group since the start, is replayed
// once as it was; then the place is kept. A file that is neither starts
// afresh with a warning.
TEST(Reading, AnOldHistoryIsReplayedOnceAndADamagedFileStartsAfresh) {
  const Articles issue({{"odr.vel", 45}});
  const PlaceMap places = issue.Places();
  Reading old;
  EXPECT_EQ(
      old.Begin(kDigest, "velmira reading 1\nissue 00000000000000aa\ne050 e050\n1c\n", places), "");
  EXPECT_EQ(Replayed(old), (Groups{{kPcKeyDown, kPcKeyDown}, {kPcKeyEnter}}));
  old.PlaceChanged(MenuReport(MenuId::SecondSection, 1));
  EXPECT_EQ(old.Text(), "velmira place 1\nissue 00000000000000aa\nat second/1\n");

  Reading another;
  EXPECT_EQ(another.Begin("00000000000000bb",
                          "velmira reading 1\nissue 00000000000000aa\ne050 e050\n1c\n", places),
            "")
      << "keys of another issue are no way on this one; nothing is wrong";
  EXPECT_FALSE(another.Replaying());

  const char* const damaged[] = {
      "velmira place 2\nissue 00000000000000aa\nat odr:2\n",
      "velmira place 1\nissue 00000000000000aa\nat nowhere:2\n",
      "velmira place 1\nissue 00000000000000aa\nat odr:x\n",
      "velmira place 1\nissue 00000000000000aa\nat second/2 redrawn\n",
      "velmira place 1\nissue 00000000000000aa\nodr:2\n",
      "velmira place 1\nissue 00000000000000aa\nat odr:2\nat odr:3\n",
      "velmira place 1\nissue 0aa\nat odr:2\n",
      "velmira place 1\n",
      "velmira reading 1\nissue 00000000000000aa\n1c\nenter\n",
      "velmira reading 1\nissue 00000000000000aa\n1e050\n",
      "velmira reading 1\nissue 00000000000000aa\n0\n",
      "\x01\x02garbage",
  };
  for (const char* text : damaged) {
    Reading reading;
    EXPECT_NE(reading.Begin(kDigest, text, places), "") << text;
    EXPECT_FALSE(reading.Replaying()) << text;
    EXPECT_EQ(reading.Text(), "") << text << ": at the start nothing is kept";
  }
}

TEST(Reading, OneThatEndedIsNotKept) {
  const Articles issue({});
  Reading reading;
  reading.Begin(kDigest, "", issue.Places());
  reading.PlaceChanged(MenuReport(MenuId::Main, 5));
  reading.Waiting();
  reading.Ended();
  EXPECT_EQ(reading.Text(), "");
}

// A preview's new build: back to where the reader is, on the new issue's
// pages; one that ended starts afresh.
TEST(Reading, GoesOnOnAChangedIssueAtTheSamePlace) {
  const Articles before({{"dow.vel", 61}});
  const Articles after({{"dow.vel", 21}});
  Reading reading;
  reading.Begin(kDigest, "", before.Places());
  reading.PlaceChanged(MenuReport(MenuId::SecondSection, 2));
  reading.PlaceChanged(ArticleReport("dow.vel", 4));
  reading.GoOnFor("00000000000000bb", after.Places());
  Place last{PlaceKind::Article, MenuId::Main, 1, false, "dow.vel", 2};
  EXPECT_EQ(Replayed(reading), OneAWait(after.Places().WayTo(last)));
  EXPECT_EQ(reading.Text(), "") << "at the start until the program reports where it is";
  reading.PlaceChanged(ArticleReport("dow.vel", 2));
  // A second build in a row goes to the same place again.
  reading.GoOnFor("00000000000000cc", after.Places());
  EXPECT_EQ(Replayed(reading), OneAWait(after.Places().WayTo(last)));

  Reading ended;
  ended.Begin(kDigest, "", before.Places());
  ended.PlaceChanged(ArticleReport("dow.vel", 2));
  ended.Ended();
  ended.GoOnFor("00000000000000bb", after.Places());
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

// A kept reading is read only up to what hours of reading make: a larger
// file is named and the issue opens at its beginning.
TEST(Reading, AKeptReadingOverItsLimitIsNamedAndNotRead) {
  TempFolder folder;
  const std::string path = folder / "reading.txt";
  std::string warning = "earlier";
  EXPECT_EQ(ReadKeptReading(path, warning), "");
  EXPECT_EQ(warning, "") << "no reading kept: nothing to say";
  const std::string kept = "velmira reading 1\nissue 0123456789abcdef\n1c 50\n";
  WriteBytes(path, std::vector<uint8_t>(kept.begin(), kept.end()));
  EXPECT_EQ(ReadKeptReading(path, warning), kept);
  EXPECT_EQ(warning, "");
  std::string large = kept;
  large.resize(kLargestReading, '\n');
  WriteBytes(path, std::vector<uint8_t>(large.begin(), large.end()));
  EXPECT_EQ(ReadKeptReading(path, warning), large) << "the largest is read";
  large += "\n";
  WriteBytes(path, std::vector<uint8_t>(large.begin(), large.end()));
  EXPECT_EQ(ReadKeptReading(path, warning), "");
  EXPECT_EQ(warning, path +
                         ": 262145 bytes; a kept reading holds 256 KiB at most, so the issue "
                         "opens at its beginning");
}

TEST(PlaceWords, TitlesNameTheIssueThenTheMenuOrTheArticleAndPage) {
  IssueWords words = SampleIssueWords();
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
