#include "tools/issue/edition_walk.h"

#include <algorithm>
#include <filesystem>

#include "formats/article.h"
#include "host/text/format.h"
#include "platform/file_formats.h"
#include "shell/menu_tables.h"

namespace velmira::tools {

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::shell;
using namespace velmira::formats;

namespace {

// The wave runs while the main menu waits; after this long (81 frames) the
// next frame would be the first again, so the GIF loops without a jump.
constexpr const char* kWaveTime = "1600ms";

std::string StemOf(const char* fileName) {
  return std::filesystem::path(fileName).stem().string();
}

size_t ArticleIndex(const std::string& stem) {
  return static_cast<size_t>(
      std::find(std::begin(IssueArticleNames), std::end(IssueArticleNames), stem) -
      std::begin(IssueArticleNames));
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
  EditionWalk(Edition& edition, const ArticleBytes& read) : edition_(edition), read_(read) {}

  bool Run(std::string& error) {
    Step("idle");
    EditionMenu main{"main", edition_.words.name, "index.html", Picture("main"), "", {}};
    Step("shot " + main.picture);
    Step(host::Joined({"record ", kEditionPictures, "/wave.gif"}));
    Step(host::Joined({"wait ", kWaveTime}));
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
    return std::string(kEditionPictures) + "/" + name + ".png";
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
    if (!read_(ref.fileName, file, error)) return article.title;
    std::vector<std::string> warnings;
    const std::vector<std::string> lines = Lines(ArticleToText(file, warnings));
    const int pages = ArticlePageCount(file.size() / kArticleRecordSize);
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
  const ArticleBytes& read_;
};

}  // namespace

// The record count's low 16 bits, signed, and one page for none.
int ArticlePageCount(size_t records) {
  const auto lines = static_cast<int16_t>(records & 0xFFFF);
  return static_cast<int16_t>((lines - 1) / kArticlePageLines + 1);
}

bool WalkEdition(const IssueWords& words, const ArticleBytes& read, Edition& edition,
                 std::string& error) {
  edition = Edition{};
  edition.words = words;
  return EditionWalk(edition, read).Run(error);
}

}  // namespace velmira::tools
