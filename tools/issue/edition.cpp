#include "tools/issue/edition.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "formats/article.h"
#include "formats/issue_check.h"
#include "formats/issue_ini.h"
#include "host/png/png_image.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "shell/menu_tables.h"
#include "tools/lib/rgb_canvas.h"
#include "tools/lib/tool_files.h"
#include "tools/lib/tool_status.h"

namespace velmira::tools {

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::shell;
using namespace velmira::host;
using namespace velmira::formats;

namespace fs = std::filesystem;

namespace {

constexpr const char* kPictures = "pictures";
constexpr const char* kStyleName = "edition.css";
constexpr const char* kJsonName = "edition.json";
constexpr const char* kContactName = "contact.png";
constexpr const char* kScriptName = ".edition-script";
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
// The wave runs while the main menu waits; after this long (81 frames) the
// next frame would be the first again, so the GIF loops without a jump.
constexpr const char* kWaveTime = "1600ms";

// ---- The issue's structure, as the walk through it finds it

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
  IssueWords words;
  std::vector<EditionMenu> menus;        // in the order the walk reaches them
  std::vector<EditionArticle> articles;  // in the order of IssueArticleNames
  std::string script;                    // for velmira --script
};

std::vector<uint8_t> AsBytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

std::string StemOf(const char* fileName) {
  return fs::path(fileName).stem().string();
}

size_t ArticleIndex(const std::string& stem) {
  return static_cast<size_t>(
      std::find(std::begin(IssueArticleNames), std::end(IssueArticleNames), stem) -
      std::begin(IssueArticleNames));
}

// The page count the viewer shows: the record count's low 16 bits, signed,
// and one page for none.
int PageCount(size_t records) {
  const auto lines = static_cast<int16_t>(records & 0xFFFF);
  return static_cast<int16_t>((lines - 1) / kArticlePageLines + 1);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// Walks every screen of the magazine as a reader would, writing the script
// that shoots each one and the structure it finds; menus and articles come
// from the shell's own tables.
class EditionWalk {
 public:
  EditionWalk(Edition& edition, const fs::path& issue) : edition_(edition), issue_(issue) {}

  bool Run(std::string& error) {
    Step("idle");
    EditionMenu main{"main", edition_.words.name, "index.html", Picture("main"), "", {}};
    Step("shot " + main.picture);
    Step("record " + std::string(kPictures) + "/wave.gif");
    Step("wait " + std::string(kWaveTime));
    Step("record stop");
    const size_t mainAt = edition_.menus.size();
    edition_.menus.push_back(main);
    int selection = 1;
    std::vector<EditionEntry> entries;
    for (size_t i = 0; i < MainEntries.size(); ++i) {
      const MainEntry& entry = MainEntries[i];
      const Rect& image = entry.plainImage.rect;
      EditionEntry link{
          "", entry.position.x, entry.position.y, image.x2 - image.x1 + 1, image.y2 - image.y1 + 1,
          ""};
      if (entry.kind == MainEntryKind::Exit) {
        link.title = edition_.words.leaveEntry;
        link.leadsTo = "index.html#koniec";
        entries.push_back(link);
        continue;
      }
      MoveTo(selection, static_cast<int>(i + 1));
      Key("enter");
      if (entry.kind == MainEntryKind::Article) {
        link.title = Article(entry.article, main.page, main.name, error);
        link.leadsTo = StemOf(entry.article.fileName) + ".html";
      } else {
        const bool first = entry.kind == MainEntryKind::FirstSectionMenu;
        link.title = first ? edition_.words.firstMenu : edition_.words.secondMenu;
        link.leadsTo = Section(first ? FirstSectionMenuTables : SecondSectionMenuTables,
                               first ? "first" : "second", link.title, main.page, error);
      }
      entries.push_back(link);
      if (!error.empty()) return false;
    }
    edition_.menus[mainAt].entries = entries;
    Step("quit");
    std::sort(edition_.articles.begin(), edition_.articles.end(),
              [](const EditionArticle& a, const EditionArticle& b) {
                return ArticleIndex(a.stem) < ArticleIndex(b.stem);
              });
    return true;
  }

 private:
  void Step(const std::string& step) { edition_.script += step + "\n"; }

  // Each key acts on its own: the magazine acts on the last key waiting.
  void Key(const char* name) {
    Step(std::string("key ") + name);
    Step("idle");
  }

  void MoveTo(int& selection, int entry) {
    for (; selection < entry; ++selection) Key("down");
    for (; selection > entry; --selection) Key("up");
  }

  static std::string Picture(const std::string& name) {
    return std::string(kPictures) + "/" + name + ".png";
  }

  // The menu's page; the walk is back where it was entered.
  std::string Section(const SectionMenuTables& tables, const std::string& id,
                      const std::string& name, const std::string& leavesTo, std::string& error) {
    const size_t at = edition_.menus.size();
    EditionMenu menu{id, name, id + ".html", Picture(id), leavesTo, {}};
    Step("shot " + menu.picture);
    edition_.menus.push_back(menu);
    int selection = 1;
    std::vector<EditionEntry> entries;
    for (size_t i = 0; i < tables.entries.size() && error.empty(); ++i) {
      const SectionEntry& entry = tables.entries[i];
      EditionEntry link{"",
                        entry.position.x,
                        entry.position.y,
                        entry.image.x2 - entry.image.x1 + 1,
                        entry.image.y2 - entry.image.y1 + 1,
                        ""};
      MoveTo(selection, static_cast<int>(i + 1));
      Key("enter");
      switch (entry.kind) {
        case SectionEntryKind::Article:
          link.title = Article(entry.article, menu.page, name, error);
          link.leadsTo = StemOf(entry.article.fileName) + ".html";
          break;
        case SectionEntryKind::GameReviewMenu:
          link.title = edition_.words.reviewMenu;
          link.leadsTo = Section(ReviewMenuTables, "review", link.title, menu.page, error);
          break;
        case SectionEntryKind::LeaveToMainScreen:
        case SectionEntryKind::Leave:
          link.title = edition_.words.leaveEntry;
          link.leadsTo = leavesTo;
          break;
      }
      entries.push_back(link);
    }
    edition_.menus[at].entries = entries;
    return menu.page;
  }

  // Every page of the article, then back to its menu; its title.
  std::string Article(const ArticleRef& ref, const std::string& menuPage,
                      const std::string& menuName, std::string& error) {
    EditionArticle article;
    article.file = ref.fileName;
    article.stem = StemOf(ref.fileName);
    const size_t index = ArticleIndex(article.stem);
    article.title = index < kIssueArticleCount ? edition_.words.titles[index] : ref.title;
    article.menuPage = menuPage;
    article.menuName = menuName;
    std::vector<uint8_t> file;
    if (!ReadWholeFile(IssueFilePath(issue_.string(), ref.fileName).string(), file, error))
      return article.title;
    std::vector<std::string> warnings;
    const std::vector<std::string> lines = Lines(ArticleToText(file, warnings));
    const int pages = PageCount(file.size() / kArticleRecordSize);
    for (int page = 1; page <= pages; ++page) {
      if (page > 1) Key("right");
      EditionPage shown{page, Picture(article.stem + "-" + std::to_string(page)), ""};
      for (size_t line = static_cast<size_t>(page - 1) * kArticlePageLines;
           line < lines.size() && line < static_cast<size_t>(page) * kArticlePageLines; ++line) {
        shown.text += lines[line] + "\n";
      }
      Step("shot " + shown.picture);
      article.pages.push_back(shown);
    }
    Key("esc");
    edition_.articles.push_back(article);
    return article.title;
  }

  Edition& edition_;
  fs::path issue_;
};

// ---- Text of the pages

std::string Html(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Json(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A share of the screen as a CSS percentage, exact and without trailing zeros.
std::string Percent(int part, int whole) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", part * 100.0 / whole);
  std::string value = text;
  while (value.back() == '0') value.pop_back();
  if (value.back() == '.') value.pop_back();
  return value + "%";
}

const char* const kStyle = R"(:root { color-scheme: dark; }
body { margin: 0 auto; max-width: 68rem; padding: 0.75rem; background: #101018; color: #ececec;
  font: 1rem/1.5 system-ui, sans-serif; }
a { color: #9fd0ff; }
a:focus-visible { outline: 3px solid #ffd24a; outline-offset: 2px; }
h1, h2 { line-height: 1.2; }
nav p { margin: 0.25rem 0; }
.screen { position: relative; width: 100%; max-width: 60rem; aspect-ratio: 4 / 3; }
.screen img { display: block; width: 100%; height: 100%; image-rendering: pixelated; }
.screen a { position: absolute; display: block; }
.screen a:hover { outline: 2px solid #ffd24a; }
.screen a span, .hidden { position: absolute; width: 1px; height: 1px; overflow: hidden;
  clip: rect(0 0 0 0); clip-path: inset(50%); white-space: nowrap; }
.wave { display: block; width: 100%; max-width: 60rem; height: auto; aspect-ratio: 4 / 3;
  image-rendering: pixelated; }
.page { display: flex; flex-wrap: wrap; gap: 1rem; align-items: flex-start; }
.page .screen { flex: 1 1 36rem; }
.page pre { flex: 0 1 auto; margin: 0; font: min(1rem, calc((100vw - 2rem) / 31))/1.35 ui-monospace,
  monospace; white-space: pre-wrap; }
.turn { display: flex; flex-wrap: wrap; gap: 0.5rem 1.5rem; }
)";

class PageWriter {
 public:
  PageWriter(const Edition& edition, const std::string& webUrl)
      : edition_(edition), webUrl_(webUrl) {}

  std::string Index() const {
    const EditionMenu& main = edition_.menus.front();
    std::string body = "<main>\n<h1>" + Html(edition_.words.name) + "</h1>\n";
    body += Screen(main);
    body += "<h2>Fala tytułu</h2>\n<img class=\"wave\" src=\"" + std::string(kPictures) +
            "/wave.gif\" width=\"320\" height=\"200\" alt=\"" + Html(edition_.words.name) +
            ": menu główne z falującym tytułem\">\n";
    body += "<h2>Spis treści</h2>\n" + Contents(main);
    body += "<h2 id=\"koniec\">" + Html(edition_.words.leaveEntry) + "</h2>\n<p>" +
            Html(edition_.words.farewell) + "</p>\n";
    body += "<h2>Dla archiwów</h2>\n<ul>\n<li><a href=\"" + std::string(kContactName) +
            "\">Wszystkie ekrany na jednym obrazie</a></li>\n<li><a href=\"" +
            std::string(kJsonName) + "\">Budowa numeru (JSON)</a></li>\n</ul>\n</main>\n";
    return Document(edition_.words.name, "", body);
  }

  std::string Menu(const EditionMenu& menu) const {
    std::string body = "<main>\n<h1>" + Html(menu.name) + "</h1>\n" + Screen(menu);
    body += "<h2>Pozycje</h2>\n" + EntryList(menu) + "</main>\n";
    return Document(menu.name + " – " + edition_.words.name, Trail(menu.page, true), body);
  }

  std::string Article(const EditionArticle& article) const {
    const size_t count = article.pages.size();
    std::string body = "<main>\n<h1>" + Html(article.title) + "</h1>\n";
    if (count > 1) {
      body += "<p>Strony:";
      for (const EditionPage& page : article.pages) {
        const std::string number = std::to_string(page.number);
        body += " <a href=\"#p" + number + "\">" + number + "</a>";
      }
      body += "</p>\n";
    }
    for (const EditionPage& page : article.pages) {
      const std::string number = std::to_string(page.number);
      const std::string of = "Strona " + number + " z " + std::to_string(count);
      body += "<section id=\"p" + number + "\" aria-labelledby=\"h" + number + "\">\n<h2 id=\"h" +
              number + "\">" + of +
              "</h2>\n<div class=\"page\">\n<div class=\"screen\"><img src=\"" + page.picture +
              "\" width=\"320\" height=\"200\" alt=\"" + Html(article.title) + ", " +
              Html(LowerFirst(of)) + "\"></div>\n<pre lang=\"pl\">" + Html(page.text) +
              "</pre>\n</div>\n<p class=\"turn\">";
      body += page.number > 1
                  ? "<a href=\"#p" + std::to_string(page.number - 1) + "\">Poprzednia strona</a>"
                  : std::string("<span>Pierwsza strona</span>");
      body += static_cast<size_t>(page.number) < count
                  ? " <a href=\"#p" + std::to_string(page.number + 1) + "\">Następna strona</a>"
                  : std::string(" <span>Ostatnia strona</span>");
      body += " <a href=\"" + article.menuPage + "\">Powrót: " + Html(article.menuName) +
              "</a></p>\n</section>\n";
    }
    body += "</main>\n";
    return Document(article.title + " – " + edition_.words.name, Trail(article.menuPage, false),
                    body);
  }

 private:
  static std::string LowerFirst(std::string text) {
    if (!text.empty())
      text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
  }

  std::string Document(const std::string& title, const std::string& trail,
                       const std::string& body) const {
    std::string nav;
    if (!trail.empty() || !webUrl_.empty()) {
      nav = "<nav aria-label=\"Nawigacja\">\n";
      if (!trail.empty()) nav += "<p>" + trail + "</p>\n";
      if (!webUrl_.empty()) {
        nav += "<p><a href=\"" + Html(webUrl_) + "\">Czytaj ten numer w przeglądarce</a></p>\n";
      }
      nav += "</nav>\n";
    }
    return "<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           Html(title) + "</title>\n<link rel=\"stylesheet\" href=\"" + kStyleName +
           "\">\n<link rel=\"icon\" href=\"" + kPictures + "/main.png\">\n</head>\n<body>\n" + nav +
           body + "</body>\n</html>\n";
  }

  // The way from the main menu to page: each menu on the way a link, page
  // marked as the one shown when it is.
  std::string Trail(const std::string& page, bool markPage) const {
    std::vector<const EditionMenu*> way;
    for (std::string at = page; !at.empty();) {
      const EditionMenu* menu = MenuOf(at);
      if (!menu) break;
      way.insert(way.begin(), menu);
      at = menu->parent;
    }
    std::string trail;
    for (const EditionMenu* menu : way) {
      trail += (trail.empty() ? "" : " › ") + std::string("<a href=\"") + menu->page + "\"" +
               (markPage && menu->page == page ? " aria-current=\"page\"" : "") + ">" +
               Html(menu->name) + "</a>";
    }
    return trail;
  }

  const EditionMenu* MenuOf(const std::string& page) const {
    for (const EditionMenu& menu : edition_.menus) {
      if (menu.page == page) return &menu;
    }
    return nullptr;
  }

  // The menu's picture with every entry a link laid over its rectangle.
  std::string Screen(const EditionMenu& menu) const {
    std::string html = "<div class=\"screen\"><img src=\"" + menu.picture +
                       "\" width=\"320\" height=\"200\" alt=\"" + Html(menu.name) +
                       ": ekran menu\">\n";
    for (const EditionEntry& entry : menu.entries) {
      html += "<a href=\"" + entry.leadsTo + "\" style=\"left:" + Percent(entry.x, kScreenWidth) +
              ";top:" + Percent(entry.y, kScreenHeight) +
              ";width:" + Percent(entry.width, kScreenWidth) +
              ";height:" + Percent(entry.height, kScreenHeight) + "\"><span>" + Html(entry.title) +
              "</span></a>\n";
    }
    return html + "</div>\n";
  }

  std::string EntryList(const EditionMenu& menu) const {
    std::string html = "<ul>\n";
    for (const EditionEntry& entry : menu.entries) {
      html += "<li><a href=\"" + entry.leadsTo + "\">" + Html(entry.title) + "</a></li>\n";
    }
    return html + "</ul>\n";
  }

  // Everything under menu: its section menus, articles and their pages.
  std::string Contents(const EditionMenu& menu) const {
    std::string html = "<ul>\n";
    for (const EditionEntry& entry : menu.entries) {
      const EditionMenu* sub = MenuOf(entry.leadsTo);
      const EditionArticle* article = ArticleOf(entry.leadsTo);
      // The leave entries lead back up.
      if (!(sub && sub->parent == menu.page) && !article) continue;
      html += "<li><a href=\"" + entry.leadsTo + "\">" + Html(entry.title) + "</a>";
      if (sub) {
        html += "\n" + Contents(*sub);
      } else if (article->pages.size() > 1) {
        html += ": strony";
        for (const EditionPage& page : article->pages) {
          const std::string number = std::to_string(page.number);
          html += " <a href=\"" + entry.leadsTo + "#p" + number + "\" aria-label=\"" +
                  Html(article->title) + ", strona " + number + "\">" + number + "</a>";
        }
      }
      html += "</li>\n";
    }
    return html + "</ul>\n";
  }

  const EditionArticle* ArticleOf(const std::string& page) const {
    for (const EditionArticle& article : edition_.articles) {
      if (article.stem + ".html" == page) return &article;
    }
    return nullptr;
  }

  const Edition& edition_;
  std::string webUrl_;
};

std::string EditionJson(const Edition& edition) {
  std::string json = "{\n  \"name\": " + Json(edition.words.name) +
                     ",\n  \"farewell\": " + Json(edition.words.farewell) + ",\n  \"menus\": [";
  for (size_t m = 0; m < edition.menus.size(); ++m) {
    const EditionMenu& menu = edition.menus[m];
    json += std::string(m ? "," : "") + "\n    {\"id\": " + Json(menu.id) +
            ", \"name\": " + Json(menu.name) + ", \"page\": " + Json(menu.page) +
            ", \"picture\": " + Json(menu.picture) + ",\n     \"entries\": [";
    for (size_t e = 0; e < menu.entries.size(); ++e) {
      const EditionEntry& entry = menu.entries[e];
      json += std::string(e ? "," : "") + "\n       {\"title\": " + Json(entry.title) +
              ", \"rect\": [" + std::to_string(entry.x) + ", " + std::to_string(entry.y) + ", " +
              std::to_string(entry.width) + ", " + std::to_string(entry.height) +
              "], \"leadsTo\": " + Json(entry.leadsTo) + "}";
    }
    json += "]}";
  }
  json += "\n  ],\n  \"articles\": [";
  for (size_t a = 0; a < edition.articles.size(); ++a) {
    const EditionArticle& article = edition.articles[a];
    json += std::string(a ? "," : "") + "\n    {\"file\": " + Json(article.file) +
            ", \"title\": " + Json(article.title) + ", \"page\": " + Json(article.stem + ".html") +
            ",\n     \"pages\": [";
    for (size_t p = 0; p < article.pages.size(); ++p) {
      const EditionPage& page = article.pages[p];
      json += std::string(p ? "," : "") + "\n       {\"number\": " + std::to_string(page.number) +
              ", \"picture\": " + Json(page.picture) + ", \"text\": " + Json(page.text) + "}";
    }
    json += "]}";
  }
  return json + "\n  ]\n}\n";
}

// ---- The contact sheet

constexpr int kSheetColumns = 4;
constexpr int kSheetGap = 8;
constexpr int kSheetLabel = 12;  // a line of the font and its space
constexpr RgbColour kSheetPaper = {24, 24, 32};
constexpr RgbColour kSheetInk = {235, 235, 235};

struct Shot {
  std::string picture;
  std::string label;
};

std::vector<Shot> Shots(const Edition& edition) {
  std::vector<Shot> shots;
  for (const EditionMenu& menu : edition.menus) shots.push_back({menu.picture, menu.name});
  for (const EditionArticle& article : edition.articles) {
    for (const EditionPage& page : article.pages) {
      shots.push_back({page.picture, article.title + " " + std::to_string(page.number) + "/" +
                                         std::to_string(article.pages.size())});
    }
  }
  return shots;
}

bool DrawContactSheet(const fs::path& folder, const std::vector<Shot>& shots, RgbCanvas& sheet,
                      std::string& error) {
  const int cellWidth = kScreenWidth + kSheetGap;
  const int cellHeight = kScreenHeight + kSheetLabel + kSheetGap;
  for (size_t i = 0; i < shots.size(); ++i) {
    PngImage image;
    const std::string path = (folder / shots[i].picture).string();
    if (!ReadPng(path, image, error)) return false;
    if (image.width != kScreenWidth || image.height != kScreenHeight) {
      error = Format(Tr("%s: not a 320 x 200 shot"), path.c_str());
      return false;
    }
    const int left = kSheetGap + static_cast<int>(i % kSheetColumns) * cellWidth;
    const int top = kSheetGap + static_cast<int>(i / kSheetColumns) * cellHeight;
    for (int y = 0; y < kScreenHeight; ++y) {
      std::copy_n(&image.rgb[static_cast<size_t>(y) * kScreenWidth * 3], kScreenWidth * 3,
                  &sheet.rgb[(static_cast<size_t>(top + y) * sheet.width + left) * 3]);
    }
    std::string codes;
    std::vector<std::string> problems;
    TextToLineCodes(shots[i].label, codes, problems);
    sheet.Text(codes.substr(0, kScreenWidth / 6), left, top + kScreenHeight + 4, 1, kSheetInk);
  }
  return true;
}

bool WriteContactSheet(const fs::path& folder, const Edition& edition, std::string& error) {
  const std::vector<Shot> shots = Shots(edition);
  const int rows = static_cast<int>((shots.size() + kSheetColumns - 1) / kSheetColumns);
  RgbCanvas sheet(kSheetGap + kSheetColumns * (kScreenWidth + kSheetGap),
                  kSheetGap + rows * (kScreenHeight + kSheetLabel + kSheetGap), kSheetPaper);
  return DrawContactSheet(folder, shots, sheet, error) &&
         WritePngWhole((folder / kContactName).string(), sheet.width, sheet.height,
                       sheet.rgb.data(), nullptr, error);
}

// ---- Running velmira and putting the edition in place

// Runs velmira on the script in folder (its shots land there); false with
// the reason. Its own messages go to stderr as they come.
bool RunVelmira(const fs::path& velmira, const fs::path& issue, const fs::path& folder,
                std::string& error) {
  const std::string program = velmira.string();
  const std::string issuePath = fs::absolute(issue).string();
  const pid_t child = fork();
  if (child < 0) {
    error = Format(Tr("cannot start velmira (%s)"), std::strerror(errno));
    return false;
  }
  if (child == 0) {
    const int nothing = open("/dev/null", O_RDWR);
    if (nothing >= 0) {
      dup2(nothing, STDIN_FILENO);
      dup2(nothing, STDOUT_FILENO);
    }
    if (chdir(folder.c_str()) == 0) {
      execl(program.c_str(), program.c_str(), "--script", kScriptName, issuePath.c_str(),
            static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      error = Format(Tr("cannot wait for velmira (%s)"), std::strerror(errno));
      return false;
    }
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  error = program + " --script: " +
          (WIFEXITED(status) ? WEXITSTATUS(status) == 127
                                   ? std::string(Tr("could not be run"))
                                   : Format(Tr("ended with status %d"), WEXITSTATUS(status))
                             : Format(Tr("stopped by signal %d"), WTERMSIG(status)));
  return false;
}

// OUT may be replaced when it is missing, empty or an earlier edition.
bool MayReplace(const fs::path& out, std::string& error) {
  std::error_code failure;
  const fs::file_status status = fs::status(out, failure);
  if (!fs::exists(status)) return true;
  if (!fs::is_directory(status)) {
    error = Format(Tr("%s: is a file, not a folder"), out.c_str());
    return false;
  }
  if (fs::is_empty(out, failure) || fs::is_regular_file(out / kJsonName, failure)) return true;
  error = Format(Tr("%s: holds files that are no edition; give a new or empty folder, or an "
                    "earlier edition"),
                 out.c_str());
  return false;
}

bool MakeNewFolder(const fs::path& out, fs::path& folder, std::string& error) {
  const fs::path parent = out.has_parent_path() ? out.parent_path() : fs::path(".");
  std::string pattern = (parent / ("." + out.filename().string() + ".new-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    error = Format(Tr("%s: cannot make a folder there (%s)"), parent.c_str(), std::strerror(errno));
    return false;
  }
  folder = pattern;
  // A folder made for the edition is private; the edition is not.
  const mode_t mask = umask(0);
  umask(mask);
  chmod(folder.c_str(), 0777 & ~mask);
  std::error_code failure;
  fs::create_directory(folder / kPictures, failure);
  if (failure) {
    error = Format(Tr("%s: cannot make the folder (%s)"), (folder / kPictures).c_str(),
                   failure.message().c_str());
    return false;
  }
  return true;
}

// The new folder takes OUT's place; an earlier edition goes.
bool PutInPlace(const fs::path& folder, const fs::path& out, std::string& error) {
  std::error_code failure;
  if (!fs::exists(out, failure)) {
    if (std::rename(folder.c_str(), out.c_str()) == 0) return true;
  } else if (renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, out.c_str(), RENAME_EXCHANGE) == 0) {
    fs::remove_all(folder, failure);
    return true;
  } else if (errno == EINVAL || errno == ENOSYS) {
    const fs::path old = folder.string() + "-old";
    if (std::rename(out.c_str(), old.c_str()) == 0) {
      if (std::rename(folder.c_str(), out.c_str()) == 0) {
        fs::remove_all(old, failure);
        return true;
      }
      std::rename(old.c_str(), out.c_str());
    }
  }
  error =
      Format(Tr("%s: cannot put the new edition in place (%s)"), out.c_str(), std::strerror(errno));
  return false;
}

bool WriteEdition(const EditionRequest& request, const fs::path& folder, size_t& pageCount,
                  std::string& error) {
  Edition edition;
  edition.words = request.words;
  if (!EditionWalk(edition, request.issue).Run(error)) return false;
  if (!WriteWholeFile((folder / kScriptName).string(), AsBytes(edition.script), error) ||
      !RunVelmira(request.velmira, request.issue, folder, error)) {
    return false;
  }
  std::error_code failure;
  fs::remove(folder / kScriptName, failure);
  const PageWriter writer(edition, request.webUrl);
  const auto write = [&](const std::string& name, const std::string& text) {
    ++pageCount;
    return WriteWholeFile((folder / name).string(), AsBytes(text), error);
  };
  bool good = write("index.html", writer.Index());
  for (size_t i = 1; i < edition.menus.size() && good; ++i) {
    good = write(edition.menus[i].page, writer.Menu(edition.menus[i]));
  }
  for (const EditionArticle& article : edition.articles) {
    good = good && write(article.stem + ".html", writer.Article(article));
  }
  return good && WriteWholeFile((folder / kStyleName).string(), AsBytes(kStyle), error) &&
         WriteWholeFile((folder / kJsonName).string(), AsBytes(EditionJson(edition)), error) &&
         WriteContactSheet(folder, edition, error);
}

}  // namespace

bool FindVelmira(const fs::path& programFolder, fs::path& velmira) {
  for (const fs::path& candidate :
       {programFolder / "velmira", programFolder / ".." / ".." / "app" / "velmira"}) {
    if (access(candidate.c_str(), X_OK) == 0 && fs::is_regular_file(candidate)) {
      velmira = candidate.lexically_normal();
      return true;
    }
  }
  return false;
}

bool CheckWebUrl(const std::string& url, std::string& error) {
  if (!url.starts_with("https://") && !url.starts_with("http://")) {
    error = "--web: " +
            Format(Tr("'%s' is not a web address starting with https:// or http://"), url.c_str());
    return false;
  }
  for (const char c : url) {
    if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '<' || c == '>' || c == 0x7F) {
      error = "--web: " + Format(Tr("'%s' holds a blank, a quote or an angle bracket; write them "
                                    "as %%XX"),
                                 url.c_str());
      return false;
    }
  }
  return true;
}

int MakeEdition(const EditionRequest& request) {
  std::string error;
  fs::path folder;
  size_t pages = 0;
  if (MayReplace(request.out, error) && MakeNewFolder(request.out, folder, error) &&
      WriteEdition(request, folder, pages, error) && PutInPlace(folder, request.out, error)) {
    std::cout << Format(TrPlural("%s: the edition of %s, %zu page, %s, %s",
                                 "%s: the edition of %s, %zu pages, %s, %s", pages),
                        request.out.c_str(), request.issue.c_str(), pages, kContactName, kJsonName)
              << "\n";
    return kToolOk;
  }
  std::error_code failure;
  if (!folder.empty()) fs::remove_all(folder, failure);
  std::cerr << "velmira-issue: " << error << "\n";
  std::cerr << "velmira-issue: "
            << Format(Tr("no edition made; %s is left as it was"), request.out.c_str()) << "\n";
  return kToolBadInput;
}

}  // namespace velmira::tools
