// Where the running program is, as the magazine reports it each time it has
// drawn a screen: a menu with its entries and the one highlighted, an article
// at one of its pages, or the end. Front ends use it to turn a click, a tap or
// a gamepad button into the keys that do the same; the report costs the
// program no emulated time and changes nothing it does. A plain record, a
// leaf header.
#pragma once

#include <cstdint>
#include <string_view>

namespace velmira::platform {

enum class PlaceKind : uint8_t { Menu, Article, End };

enum class MenuId : uint8_t { Main, FirstSection, SecondSection, GameReview };

// What choosing an entry does.
enum class EntryLeads : uint8_t {
  Menu,     // opens the menu named by PlaceEntry::menu
  Article,  // opens the article PlaceEntry::file
  Back,     // leaves this menu for PlaceEntry::menu
  Exit,     // ends the program
};

// A rectangle of the 320 x 200 screen, inclusive corners.
struct PlaceRect {
  int16_t x1 = 0;
  int16_t y1 = 0;
  int16_t x2 = -1;
  int16_t y2 = -1;
  bool Holds(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

struct PlaceEntry {
  uint8_t id = 0;  // 1 to the menu's entry count, top to bottom
  PlaceRect rect;  // where the entry stands on the screen
  EntryLeads leads = EntryLeads::Article;
  MenuId menu = MenuId::Main;  // Menu, Back: the menu it leads to
  std::string_view file;       // Article: the article file's name
  std::string_view title;      // Article: the title the viewer shows
};

constexpr int kMostPlaceEntries = 5;

// The texts are valid during the report only; a front end that keeps the
// place copies what it needs.
struct ProgramPlace {
  PlaceKind kind = PlaceKind::Menu;
  // Menu.
  MenuId menu = MenuId::Main;
  uint8_t entryCount = 0;
  PlaceEntry entries[kMostPlaceEntries];
  uint8_t highlighted = 0;  // the id of the highlighted entry
  // Article.
  std::string_view file;
  std::string_view title;
  int16_t page = 0;  // 1 to pageCount
  int16_t pageCount = 0;
};

constexpr int kMenuCount = 4;  // MenuId's values, in their order

// The program's menus as its tables give them, known before it runs: what
// each entry leads to (rect and title are not filled in; file is the
// article's). A front end finds its way to a place from it.
struct ProgramMenu {
  uint8_t entryCount = 0;
  PlaceEntry entries[kMostPlaceEntries];
};

struct ProgramMap {
  ProgramMenu menus[kMenuCount];  // by MenuId
  const ProgramMenu& Of(MenuId menu) const { return menus[static_cast<int>(menu)]; }
};

}  // namespace velmira::platform
