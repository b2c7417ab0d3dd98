// The shortest way to a place reaches the screen a reader who walked there
// by another way sees: every menu with every entry highlighted (the main
// menu after the intro and drawn again), the first, middle and last page of
// every article, each compared below the title bar, where nothing but the
// place decides what shows. Names that are no place are refused, naming
// what there is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/script.h"
#include "formats/place.h"
#include "frontends/headless/headless.h"
#include "platform/program_place.h"
#include "shell/magazine.h"
#include "shell/place_report.h"
#include "tests/shell/shell_fixture.h"

using namespace velmira::platform;
using namespace velmira::shell;
using namespace velmira::headless;
using namespace velmira::formats;
using namespace velmira::app;

namespace {

constexpr int kTitleBarRows = 30;
constexpr int kLines = 55;  // three pages, the last of 15 lines

// Lines of lengths that change from line to line, so that a page drawn over
// another shows whatever the viewer leaves of the one before.
std::vector<uint8_t> RaggedArticle(int salt) {
  std::vector<ArticleLine> lines;
  for (int i = 0; i < kLines; ++i) {
    const int length = (i * 7 + salt * 13) % 50 + 1;
    lines.push_back(
        {std::string(static_cast<size_t>(length), static_cast<char>('A' + (i + salt) % 26))});
  }
  return ArticleFile(lines);
}

struct Seen {
  ProgramPlace last;
  std::string file;           // the last report's file, kept past the report
  std::vector<uint8_t> rows;  // page 0 below the title bar
  HeadlessResult result;
};

class LastPlace : public ScriptRunner {
 public:
  using ScriptRunner::ScriptRunner;
  ProgramPlace last;
  std::string file;

 private:
  void PlaceChanged(const ProgramPlace& place) override {
    last = place;
    file = std::string(place.file);
  }
};

Seen RunScript(const IssueFolder& folder, const std::string& text, const PlaceMap& places) {
  Script script;
  ScriptError error;
  ScriptLineParser parser;
  parser.KnowPlaces(&places);
  EXPECT_TRUE(ParseScript(text, script, error, parser)) << error.message << "\n" << text;
  LastPlace runner(script);
  MachineConfig config;
  config.issueFolder = folder.Folder();
  Seen seen;
  seen.result = runner.Run(RunMagazineProgram, config);
  seen.last = runner.last;
  seen.file = runner.file;
  for (int y = kTitleBarRows; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) seen.rows.push_back(ScreenPixel(x, y));
  }
  return seen;
}

std::string Walk(const std::vector<std::string>& keys) {
  std::string text = "idle\n";
  for (const std::string& key : keys) text += "key " + key + "\nidle\n";
  return text;
}

std::vector<std::string> Repeated(const char* key, int times) {
  return std::vector<std::string>(static_cast<size_t>(std::max(times, 0)), key);
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each menu reached by hand by a way round, leaving a highlight; the
// walk then moves it.
struct MenuWalk {
  MenuId menu;
  bool redrawn;
  std::vector<std::string> keys;
  int highlighted;  // where the keys leave the highlight
};

const MenuWalk kMenuWalks[] = {
    {MenuId::Main, false, {"up"}, 1},
    {MenuId::Main, true, {"down", "enter", "down", "down", "enter"}, 2},  // out of HUMOR
    {MenuId::FirstSection, false, {"enter", "down", "enter", "down", "down", "down", "enter"}, 2},
    {MenuId::SecondSection, false, {"down", "enter", "enter", "esc"}, 1},
    {MenuId::GameReview, false, {"enter", "down", "enter", "down", "down", "enter", "esc"}, 3},
};

// The keys that open each article by hand.
struct ArticleWalk {
  const char* file;
  std::vector<std::string> keys;
};

const ArticleWalk kArticleWalks[] = {
    {"odr.vel", {"down", "down", "enter"}},
    {"now.vel", {"down", "down", "down", "enter"}},
    {"mnt.vel", {"enter", "enter"}},
    {"lis.vel", {"enter", "down", "down", "enter"}},
    {"zab.vel", {"down", "enter", "enter"}},
    {"dow.vel", {"down", "enter", "down", "enter"}},
    {"mk2.vel", {"enter", "down", "enter", "enter"}},
    {"fif.vel", {"enter", "down", "enter", "down", "enter"}},
    {"tim.vel", {"enter", "down", "enter", "down", "down", "enter"}},
};

struct Issue {
  IssueFolder folder;
  PlaceMap places;
  Issue() {
    int salt = 0;
    for (const ArticleWalk& article : kArticleWalks)
      folder.Write(article.file, RaggedArticle(salt++));
    places = PlaceMap(MagazineMap(), folder.Folder());
  }
};

const char* KeyName(ScanCode key) {
  if (key == kPcKeyDown) return "down";
  if (key == kPcKeyUp) return "up";
  if (key == kPcKeyEnter) return "enter";
  if (key == kPcKeyEscape) return "esc";
  return "right";
}

// The place's way in a script, and the same place walked to by hand: what
// they show below the title bar, and where the program says it is.
void ExpectSameScreen(const Issue& issue, const Place& place,
                      const std::vector<std::string>& hand) {
  const std::string name = PlaceMap::Text(place) + (place.mainRedrawn ? " redrawn" : "");
  Seen walked = RunScript(issue.folder, Walk(hand), issue.places);
  Seen way;
  if (place.mainRedrawn) {
    // Not a place the words name: its way, as a resume takes it.
    std::string text = "idle\n";
    for (ScanCode key : issue.places.WayTo(place)) {
      text += std::string("key ") + KeyName(key) + "\nidle\n";
    }
    way = RunScript(issue.folder, text, issue.places);
  } else {
    way = RunScript(issue.folder, "at " + name + "\n", issue.places);
  }
  const Seen* runs[] = {&walked, &way};
  for (const Seen* seen : runs) {
    EXPECT_EQ(seen->result.error.message, "") << name;
    EXPECT_EQ(seen->last.kind, place.kind) << name;
    if (place.kind == PlaceKind::Menu) {
      EXPECT_EQ(seen->last.menu, place.menu) << name;
      EXPECT_EQ(seen->last.highlighted, place.entry) << name;
    } else {
      EXPECT_EQ(seen->file, place.file) << name;
      EXPECT_EQ(seen->last.page, place.page) << name;
    }
  }
  EXPECT_TRUE(walked.rows == way.rows) << name << ": the way's screen is not the walked one";
}

TEST(PlaceWay, ReachesTheScreenAWalkThereShowsForEveryMenuEntryAndPage) {
  const Issue issue;
  for (const MenuWalk& walk : kMenuWalks) {
    const int entries = MagazineMap().Of(walk.menu).entryCount;
    for (int entry = 1; entry <= entries; ++entry) {
      Place place;
      place.menu = walk.menu;
      place.entry = entry;
      place.mainRedrawn = walk.redrawn;
      const int moves = entry - walk.highlighted;
      ExpectSameScreen(issue, place, walk.keys + Repeated("down", moves) + Repeated("up", -moves));
    }
  }
  for (const ArticleWalk& walk : kArticleWalks) {
    const int pages = issue.places.PageCount(walk.file);
    ASSERT_EQ(pages, 3);
    for (int page : {1, 2, pages}) {
      Place place;
      place.kind = PlaceKind::Article;
      place.file = walk.file;
      place.page = page;
      // Past the last page and back: each page comes over the one after it.
      ExpectSameScreen(issue, place,
                       walk.keys + Repeated("right", pages) + Repeated("left", pages - page));
    }
  }
}

// The comparison sees what history shows: after the intro the side picture
// stands three rows lower than once the main screen was drawn again.
TEST(PlaceWay, TheMainScreenAfterTheIntroIsNotTheOneDrawnAgain) {
  const Issue issue;
  const Seen intro = RunScript(issue.folder, "at main/3\n", issue.places);
  const Seen again = RunScript(issue.folder, Walk({"down", "down", "enter", "esc"}), issue.places);
  EXPECT_EQ(intro.last.highlighted, 3);
  EXPECT_EQ(again.last.highlighted, 3);
  EXPECT_FALSE(intro.rows == again.rows);
  Place redrawn;
  redrawn.entry = 3;
  redrawn.mainRedrawn = true;
  EXPECT_EQ(issue.places.WayTo(redrawn),
            (std::vector<ScanCode>{kPcKeyDown, kPcKeyDown, kPcKeyEnter, kPcKeyEscape}));
}

TEST(PlaceWay, WordsThatNameNoPlaceAreRefusedNamingEveryPlace) {
  IssueFolder folder;
  folder.Write("odr.vel", NumberedArticle(45));
  folder.Write("mk2.vel", NumberedArticle(0));  // one page of nothing
  const PlaceMap places(MagazineMap(), folder.Folder());
  struct Case {
    const char* text;
    bool exists;
    const char* named;  // Text of the place found
  };
  const Case cases[] = {
      {"main", true, "main/1"}, {"second/3", true, "second/3"}, {"REVIEW/4", true, "review/4"},
      {"odr", true, "odr:1"},   {"ODR:3", true, "odr:3"},       {"mk2:1", true, "mk2:1"},
      {"odr:4", false, ""},     {"odr:0", false, ""},           {"main/6", false, ""},
      {"main/0", false, ""},    {"second/4", false, ""},        {"now:1", false, ""},
      {"odr/2", false, ""},     {"main:2", false, ""},          {"odr:", false, ""},
      {"odr:2:3", false, ""},   {"odr:-1", false, ""},          {"odr:99999999", false, ""},
      {"", false, ""},          {"nowhere", false, ""},         {"main/2/3", false, ""},
  };
  for (const Case& c : cases) {
    Place place;
    std::string error;
    EXPECT_EQ(places.Parse(c.text, place, error), c.exists) << c.text;
    if (c.exists) {
      EXPECT_EQ(PlaceMap::Text(place), c.named);
    } else {
      EXPECT_NE(error.find(std::string("'") + c.text + "'"), std::string::npos) << error;
      for (const char* there :
           {"main/1-5", "first/1-4", "second/1-3", "review/1-4", "odr:1-3", "mk2:1-1"}) {
        EXPECT_NE(error.find(there), std::string::npos) << c.text << ": " << error;
      }
      EXPECT_EQ(error.find("now:1-"), std::string::npos) << "an article the issue lacks: " << error;
    }
  }
}

}  // namespace
