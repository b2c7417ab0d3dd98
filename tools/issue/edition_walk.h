// The walk through every screen of the magazine that an edition is made
// of: the script that makes velmira shoot each screen as a reader reaches
// it, and the structure it finds (menus with their entries, articles with
// their pages of text). Menus and articles come from the shell's own
// tables; nothing here touches a file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formats/issue_ini.h"

namespace velmira::tools {

// The folder of the edition's pictures.
inline constexpr const char* kEditionPictures = "pictures";
inline constexpr int kEditionScreenWidth = 320;
inline constexpr int kEditionScreenHeight = 200;

struct EditionEntry {
  std::string title;
  int x, y, width, height;  // on the 320 x 200 screen
  std::string leadsTo;      // a page of the edition
};

struct EditionMenu {
  std::string id;  // main, first, second, review
  std::string name;
  std::string page;     // index.html, first.html ...
  std::string picture;  // pictures/first.png ...
  std::string parent;   // the menu's page it is entered from; none for the main menu
  std::vector<EditionEntry> entries;
};

struct EditionPage {
  int number;
  std::string picture;
  std::string text;  // its lines of the article's text, each ending in \n
};

struct EditionArticle {
  std::string file;  // mk2.vel
  std::string stem;  // mk2
  std::string title;
  std::string menuPage;  // the menu it is opened from
  std::string menuName;
  std::vector<EditionPage> pages;
};

struct Edition {
  formats::IssueWords words;
  std::vector<EditionMenu> menus;        // in the order the walk reaches them
  std::vector<EditionArticle> articles;  // in the order of IssueArticleNames
  std::string script;                    // for velmira --script
};

// An article file's bytes by its name in the issue (mk2.vel); false with
// an error naming the file.
using ArticleBytes = std::function<bool(const std::string& fileName, std::vector<uint8_t>& bytes,
                                        std::string& error)>;

// The page count the article viewer shows for an article of records lines.
int ArticlePageCount(size_t records);

// Walks the issue that speaks in words and whose articles read gives; false
// with read's error.
bool WalkEdition(const formats::IssueWords& words, const ArticleBytes& read, Edition& edition,
                 std::string& error);

}  // namespace velmira::tools
