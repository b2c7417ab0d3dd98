// What the shell reports of where it is: one report for every screen drawn
// and every move of a highlight, none for the wave or the marquee; entries
// whose rectangles hold what the screen shows there and whose targets are
// where Enter leads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/script.h"
#include "frontends/headless/headless.h"
#include "platform/program_place.h"
#include "shell/magazine.h"
#include "tests/shell/shell_fixture.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::shell;
using namespace velmira::host;
using namespace velmira::headless;
using namespace velmira::app;

namespace {

const char* const kMenuNames[] = {"main", "first", "second", "review"};

const char* MenuName(MenuId menu) {
  return kMenuNames[static_cast<int>(menu)];
}

// One line per report: "main 2", "article mnt.vel MIEJSCE... 1/2", "end".
std::string Summary(const ProgramPlace& place) {
  switch (place.kind) {
    case PlaceKind::Menu:
      return std::string(MenuName(place.menu)) + " " + std::to_string(place.highlighted);
    case PlaceKind::Article:
      return "article " + std::string(place.file) + " " + std::string(place.title) + " " +
             std::to_string(place.page) + "/" + std::to_string(place.pageCount);
    case PlaceKind::End:
      return "end";
  }
  return "?";
}

// The highlighted image of each entry on page 2, by menu, from entry 1.
const std::vector<Rect> kHighlights[] = {
    {{215, 17, 287, 32},
     {145, 37, 201, 48},
     {205, 58, 308, 73},
     {205, 77, 274, 89},
     {225, 148, 288, 163}},
    {{0, 177, 194, 192}, {0, 136, 131, 151}, {0, 156, 131, 171}, {225, 148, 288, 163}},
    {{157, 0, 311, 11}, {140, 18, 209, 33}, {225, 148, 288, 163}},
    {{140, 112, 193, 129}, {260, 36, 305, 53}, {200, 112, 261, 129}, {225, 148, 288, 163}},
};

// Where each entry leads, by menu: "menu first", "article mnt.vel", "back
// main", "exit".
const std::vector<std::string> kLeads[] = {
    {"menu first", "menu second", "article odr.vel", "article now.vel", "exit"},
    {"article mnt.vel", "menu review", "article lis.vel", "back main"},
    {"article zab.vel", "article dow.vel", "back main"},
    {"article mk2.vel", "article fif.vel", "article tim.vel", "back first"},
};

std::string LeadsOf(const PlaceEntry& entry) {
  switch (entry.leads) {
    case EntryLeads::Menu:
      return std::string("menu ") + MenuName(entry.menu);
    case EntryLeads::Article:
      return "article " + std::string(entry.file);
    case EntryLeads::Back:
      return std::string("back ") + MenuName(entry.menu);
    case EntryLeads::Exit:
      return "exit";
  }
  return "?";
}

// A script runner that also keeps what the program reports, checking each
// menu report against page 0 as it stands at that moment.
class PlaceRecorder : public ScriptRunner {
 public:
  using ScriptRunner::ScriptRunner;
  std::vector<std::string> summaries;
  std::vector<std::string> faults;

 private:
  void PlaceChanged(const ProgramPlace& place) override {
    summaries.push_back(Summary(place));
    if (place.kind == PlaceKind::Menu) CheckMenu(place);
  }

  void CheckMenu(const ProgramPlace& place) {
    const std::vector<Rect>& highlights = kHighlights[static_cast<int>(place.menu)];
    const std::vector<std::string>& leads = kLeads[static_cast<int>(place.menu)];
    const std::string where = Summary(place);
    if (place.entryCount != highlights.size()) faults.push_back(where + ": entry count");
    for (int i = 0; i < place.entryCount; ++i) {
      const PlaceEntry& entry = place.entries[i];
      if (entry.id != i + 1) faults.push_back(where + ": id of entry " + std::to_string(i + 1));
      if (LeadsOf(entry) != leads[i]) {
        faults.push_back(where + ": entry " + std::to_string(i + 1) + " leads to " +
                         LeadsOf(entry));
      }
    }
    // The highlighted entry's rectangle shows its highlighted image, whole.
    const PlaceEntry& lit = place.entries[place.highlighted - 1];
    const Rect& image = highlights[place.highlighted - 1];
    if (lit.rect.x2 - lit.rect.x1 != image.x2 - image.x1 ||
        lit.rect.y2 - lit.rect.y1 != image.y2 - image.y1) {
      faults.push_back(where + ": rectangle is not the image's size");
      return;
    }
    for (int y = lit.rect.y1; y <= lit.rect.y2; ++y) {
      for (int x = lit.rect.x1; x <= lit.rect.x2; ++x) {
        if (ScreenPixel(x, y) !=
            PictureColour(2, image.x1 + x - lit.rect.x1, image.y1 + y - lit.rect.y1)) {
          faults.push_back(where + ": the screen at the rectangle is not the highlight");
          return;
        }
      }
    }
  }
};

struct Walk {
  std::vector<std::string> summaries;
  std::vector<std::string> faults;
  HeadlessResult result;
};

// Runs keys, each followed by idle, and keeps every report.
Walk WalkWith(const IssueFolder& folder, const std::vector<const char*>& keys) {
  std::string text = "idle\n";
  for (const char* key : keys) text += std::string("key ") + key + "\nidle\n";
  Script script;
  ScriptError error;
  EXPECT_TRUE(ParseScript(text, script, error)) << error.message;
  PlaceRecorder recorder(script);
  MachineConfig config;
  config.issueFolder = folder.Folder();
  Walk walk;
  walk.result = recorder.Run(RunMagazineProgram, config);
  walk.summaries = recorder.summaries;
  walk.faults = recorder.faults;
  return walk;
}

IssueFolder& FolderWithArticles(IssueFolder& folder) {
  for (const char* name : {"mnt.vel", "lis.vel", "zab.vel", "dow.vel", "mk2.vel", "fif.vel",
                           "tim.vel", "odr.vel", "now.vel"}) {
    folder.Write(name, NumberedArticle(25));  // two pages
  }
  return folder;
}

TEST(PlaceReports, FollowAWalkThroughEveryMenuOneReportAScreenOrMove) {
  IssueFolder folder;
  // Up on entry 1, Down on the last, Right on the last page and Left on the
  // first, and Esc in a menu change nothing and report nothing.
  const Walk walk = WalkWith(FolderWithArticles(folder),
                             {"up",   "enter", "enter", "left", "right", "right", "left", "esc",
                              "down", "enter", "down",  "down", "enter", "esc",   "down", "enter",
                              "down", "enter", "esc",   "down", "down",  "enter", "down", "enter",
                              "down", "down",  "enter", "esc",  "down",  "down",  "down", "enter"});
  EXPECT_TRUE(walk.result.programEnded);
  EXPECT_EQ(walk.result.exitStatus, 0);
  const std::vector<std::string> expected = {
      "main 1",
      "first 1",
      "article mnt.vel MIEJSCE NA TWoJ ARTYKUl 1/2",
      "article mnt.vel MIEJSCE NA TWoJ ARTYKUl 2/2",
      "article mnt.vel MIEJSCE NA TWoJ ARTYKUl 1/2",
      "first 1",
      "first 2",
      "review 1",
      "review 2",
      "review 3",
      "article tim.vel TIM 2 1/2",
      "review 3",
      "review 4",
      "first 2",
      "first 3",
      "article lis.vel LISTA PRZEBOJoW 1/2",
      "first 3",
      "first 4",
      "main 1",  // the section menu draws the main screen, reported once
      "main 2",
      "second 1",
      "second 2",
      "second 3",
      "main 2",
      "main 3",
      "main 4",
      "main 5",
      "end",
  };
  EXPECT_EQ(walk.summaries, expected);
  EXPECT_EQ(walk.faults, std::vector<std::string>{});
}

}  // namespace
