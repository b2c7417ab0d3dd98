// A place in the magazine, in words and as the keys that reach it: the
// shortest way from the start, found on the program's map (its menu tables)
// and the page counts, never from what the reader did. Resume, the
// command line's --at, the script step `at` and a preview's new build all go
// to a place by this one way.
//
// A place holds what the screen below the title bar depends on: the menu and
// its highlighted entry (and, for the main menu, whether its screen was drawn
// again since the intro, which puts the side picture three rows higher), or
// the article and its page. Nothing else of the past shows there: a section
// menu looks the same whether its highlight came from Up and Down or from
// coming back out of an article, and an article page looks the same whether
// it was reached forward or back only because the viewer fills every row to
// its full width (a short line leaves nothing of the page before) — the way
// relies on that.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/program_place.h"

namespace velmira::formats {

struct Place {
  platform::PlaceKind kind = platform::PlaceKind::Menu;  // Menu or Article
  platform::MenuId menu = platform::MenuId::Main;
  int entry = 1;             // Menu: the highlighted entry, from 1
  bool mainRedrawn = false;  // Main: drawn again since the intro
  std::string file;          // Article: its file name, "odr.vel"
  int page = 1;              // Article: from 1
  bool operator==(const Place&) const = default;
};

// A menu's name in places, as the edition names them: main, first, second,
// review.
const char* MenuWord(platform::MenuId menu);

// Where a report says the program is; mainRedrawn says whether the main
// screen was drawn again since the intro (the front end knows it from the
// reports before).
Place PlaceOf(const platform::ProgramPlace& report, bool mainRedrawn);

// The pages the viewer counts in the article file (under any case) in
// folder, with its 16-bit arithmetic; 0 when the file cannot be found.
int ArticlePageCount(const std::string& folder, const std::string& file);

class PlaceMap {
 public:
  PlaceMap() = default;
  // The program's map with the page counts of the articles in folder.
  PlaceMap(const platform::ProgramMap& map, const std::string& folder);

  // "main" or "second/3" (a menu, entry 1 or the one given), "odr" or
  // "odr:2" (an article by its file's stem, page 1 or the one given).
  // False with a message naming every place there is when there is no such
  // place in this issue.
  bool Parse(std::string_view text, Place& place, std::string& error) const;
  // Every place there is, as that message names them: the menus with their
  // entries ("main/1-5, ...") and the articles with their pages ("odr:1-3, ...").
  std::string MenuPlaces() const;
  std::string ArticlePlaces() const;
  // The same words read as a place of this program, whether or not this
  // issue has it (a kept place of an issue that changed since); false when
  // they name no menu or article at all.
  bool Read(std::string_view text, Place& place) const;
  // The place in the words Parse reads ("main/3", "odr:2").
  static std::string Text(const Place& place);

  bool Exists(const Place& place) const;
  // The place itself when it exists; an article's last page when it has
  // fewer pages now, and the entry that opens it when the file is gone; else
  // the start.
  Place Nearest(const Place& place) const;

  // The keys from the start (the program's first wait, the main menu after
  // the intro) to place, fewest first; each is to be pressed at a wait of its
  // own, as the program acts on the last key it finds only. Empty for the
  // start itself and for a place that does not exist.
  std::vector<platform::ScanCode> WayTo(const Place& place) const;

  int PageCount(const std::string& file) const;

 private:
  struct Article {
    std::string file;
    int pages = 0;
  };
  platform::ProgramMap map_;
  std::vector<Article> articles_;  // each article of the map, once
};

}  // namespace velmira::formats
