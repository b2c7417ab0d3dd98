// Where the reader is, in words: the menu's name and its entries' names, the
// article with its page, for the window's title and the web page's text for
// screen readers. The program's screens are pictures that cannot be read
// back, so the names of the menus and of the leave entry are the issue's
// words from its issue.ini (the sample issue's by default).
#pragma once

#include <string>
#include <string_view>

#include "formats/issue_ini.h"
#include "platform/program_place.h"

namespace velmira::formats {

// The main menu's name, which issue.ini does not set.
constexpr const char* kMainMenuName = "MENU GŁÓWNE";

// Text the program shows in its font's codes (an article's title), as UTF-8.
std::string ShownText(std::string_view fontCodes);

std::string MenuName(const IssueWords& words, platform::MenuId menu);
// What an entry is called: the menu it opens, the article's title, the
// leave entry's name.
std::string EntryName(const IssueWords& words, const platform::PlaceEntry& entry);

// The issue's name, then where the reader is: "Velmira #1 — ARTYKUŁY",
// "Velmira #1 — OD REDAKCJI, page 2/3" (the page in the reader's language,
// "strona 2/3" in Polish); the name alone at the end.
std::string PlaceTitle(const IssueWords& words, const platform::ProgramPlace& place);

}  // namespace velmira::formats
