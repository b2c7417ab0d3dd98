#include "formats/place.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "formats/issue_check.h"
#include "host/text/ascii.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "platform/file_formats.h"

namespace velmira::formats {

using namespace velmira::platform;

namespace {

namespace fs = std::filesystem;

constexpr const char* kMenuWords[kMenuCount] = {"main", "first", "second", "review"};
constexpr const char* kArticleEnd = ".vel";
constexpr size_t kMostDigits = 5;

std::string Stem(const std::string& file) {
  return file.ends_with(kArticleEnd) ? file.substr(0, file.size() - 4) : file;
}

bool ParseNumber(std::string_view text, int& value) {
  if (text.empty() || text.size() > kMostDigits) return false;
  const char* end = text.data() + text.size();
  auto [stop, problem] = std::from_chars(text.data(), end, value);
  return problem == std::errc() && stop == end;
}

// The few screens the way passes through, each a number: the main menu by
// entry and whether it was drawn again, the section menus by entry, each
// article at its first page (a later page is its first and then Right: no
// shorter way leads there).
constexpr int kMainNodes = kMostPlaceEntries * 2;
constexpr int kSectionNodes = (kMenuCount - 1) * kMostPlaceEntries;
constexpr int kArticleNodes = kMenuCount * kMostPlaceEntries;
constexpr int kNodes = kMainNodes + kSectionNodes + kArticleNodes;
constexpr int kNoNode = -1;

int MenuNode(MenuId menu, int entry, bool redrawn) {
  if (menu == MenuId::Main) return (entry - 1) * 2 + (redrawn ? 1 : 0);
  return kMainNodes + (static_cast<int>(menu) - 1) * kMostPlaceEntries + entry - 1;
}

int ArticleNode(int article) {
  return kMainNodes + kSectionNodes + article;
}

}  // namespace

const char* MenuWord(MenuId menu) {
  return kMenuWords[static_cast<int>(menu)];
}

Place PlaceOf(const ProgramPlace& report, bool mainRedrawn) {
  Place place;
  place.kind = report.kind;
  if (report.kind == PlaceKind::Article) {
    place.file = std::string(report.file);
    place.page = report.page;
  } else {
    place.menu = report.menu;
    place.entry = report.highlighted;
    place.mainRedrawn = report.menu == MenuId::Main && mainRedrawn;
  }
  return place;
}

int ArticlePageCount(const std::string& folder, const std::string& file) {
  std::error_code error;
  const EntriesByName entries = IssueFolderEntries(folder, error);
  const auto found = entries.find(host::AsciiLowerCase(file));
  if (found == entries.end()) return 0;
  const uintmax_t size = fs::file_size(fs::path(folder) / found->second.front(), error);
  if (error) return 0;
  // As the viewer counts: the low 16 bits of the record count, signed.
  const auto lines = static_cast<int16_t>(size / kArticleRecordSize);
  return static_cast<int16_t>(lines - 1) / kArticlePageLines + 1;
}

PlaceMap::PlaceMap(const ProgramMap& map, const std::string& folder) : map_(map) {
  for (const ProgramMenu& menu : map_.menus) {
    for (int i = 0; i < menu.entryCount; ++i) {
      const PlaceEntry& entry = menu.entries[i];
      if (entry.leads != EntryLeads::Article) continue;
      articles_.push_back(
          {std::string(entry.file), ArticlePageCount(folder, std::string(entry.file))});
    }
  }
}

int PlaceMap::PageCount(const std::string& file) const {
  for (const Article& article : articles_) {
    if (article.file == file) return article.pages;
  }
  return 0;
}

std::string PlaceMap::Text(const Place& place) {
  if (place.kind == PlaceKind::Article) return Stem(place.file) + ":" + std::to_string(place.page);
  return std::string(MenuWord(place.menu)) + "/" + std::to_string(place.entry);
}

bool PlaceMap::Read(std::string_view text, Place& place) const {
  const size_t slash = text.find('/');
  const size_t colon = text.find(':');
  if (slash != std::string_view::npos && colon != std::string_view::npos) return false;
  const std::string name = host::AsciiLowerCase(text.substr(0, std::min(slash, colon)));
  int number = 1;
  if (slash != std::string_view::npos && !ParseNumber(text.substr(slash + 1), number)) return false;
  if (colon != std::string_view::npos && !ParseNumber(text.substr(colon + 1), number)) return false;
  Place found;
  if (colon == std::string_view::npos) {
    for (int menu = 0; menu < kMenuCount; ++menu) {
      if (name != kMenuWords[menu]) continue;
      found.kind = PlaceKind::Menu;
      found.menu = static_cast<MenuId>(menu);
      found.entry = number;
      place = found;
      return true;
    }
  }
  if (slash != std::string_view::npos) return false;
  for (const Article& article : articles_) {
    if (name != Stem(article.file)) continue;
    found.kind = PlaceKind::Article;
    found.file = article.file;
    found.page = number;
    place = found;
    return true;
  }
  return false;
}

bool PlaceMap::Parse(std::string_view text, Place& place, std::string& error) const {
  Place found;
  if (Read(text, found) && Exists(found)) {
    place = found;
    return true;
  }
  error = host::Format(host::Tr("no place '%s' in this issue; there are %s (a menu and its "
                                "highlighted entry) and %s (an article and its page)"),
                       std::string(text).c_str(), MenuPlaces().c_str(), ArticlePlaces().c_str());
  return false;
}

std::string PlaceMap::MenuPlaces() const {
  std::string menus;
  for (int menu = 0; menu < kMenuCount; ++menu) {
    if (!menus.empty()) menus += ", ";
    menus += std::string(kMenuWords[menu]) + "/1-" + std::to_string(map_.menus[menu].entryCount);
  }
  return menus;
}

std::string PlaceMap::ArticlePlaces() const {
  std::string articles;
  for (const Article& article : articles_) {
    if (article.pages < 1) continue;
    if (!articles.empty()) articles += ", ";
    articles += Stem(article.file) + ":1-" + std::to_string(article.pages);
  }
  return articles;
}

bool PlaceMap::Exists(const Place& place) const {
  if (place.kind == PlaceKind::Article) {
    const int pages = PageCount(place.file);
    return pages >= 1 && place.page >= 1 && place.page <= pages;
  }
  if (place.kind != PlaceKind::Menu) return false;
  if (place.mainRedrawn && place.menu != MenuId::Main) return false;
  return place.entry >= 1 && place.entry <= map_.Of(place.menu).entryCount;
}

Place PlaceMap::Nearest(const Place& place) const {
  if (Exists(place)) return place;
  if (place.kind == PlaceKind::Article) {
    const int pages = PageCount(place.file);
    if (pages >= 1) {
      Place last = place;
      last.page = std::clamp(place.page, 1, pages);
      return last;
    }
    for (int menu = 0; menu < kMenuCount; ++menu) {
      const ProgramMenu& entries = map_.menus[menu];
      for (int i = 0; i < entries.entryCount; ++i) {
        if (entries.entries[i].leads != EntryLeads::Article) continue;
        if (entries.entries[i].file != place.file) continue;
        Place opener;
        opener.menu = static_cast<MenuId>(menu);
        opener.entry = i + 1;
        return opener;
      }
    }
  }
  return Place{};
}

std::vector<ScanCode> PlaceMap::WayTo(const Place& place) const {
  if (!Exists(place)) return {};
  // Where each entry is chosen from: the menu and entry that open a menu or
  // an article, and so where its leave entry or Esc comes back to.
  std::array<int, kNodes> openedFrom;
  openedFrom.fill(kNoNode);
  std::array<int, kMenuCount> menuOpenedFrom;
  menuOpenedFrom.fill(kNoNode);
  auto articleIndex = [this](std::string_view file) {
    for (size_t i = 0; i < articles_.size(); ++i) {
      if (articles_[i].file == file) return static_cast<int>(i);
    }
    return kNoNode;
  };
  for (int menu = 0; menu < kMenuCount; ++menu) {
    const ProgramMenu& entries = map_.menus[menu];
    for (int i = 0; i < entries.entryCount; ++i) {
      const PlaceEntry& entry = entries.entries[i];
      // Back on the main menu, it is drawn again.
      const int from = MenuNode(static_cast<MenuId>(menu), i + 1, true);
      if (entry.leads == EntryLeads::Menu) menuOpenedFrom[static_cast<int>(entry.menu)] = from;
      if (entry.leads == EntryLeads::Article) {
        const int article = articleIndex(entry.file);
        if (article != kNoNode) openedFrom[ArticleNode(article)] = from;
      }
    }
  }

  // One step of the program from a screen by a key; kNoNode where the key
  // does nothing there or the step leaves the places (the exit).
  auto step = [&](int node, ScanCode key) {
    if (node >= ArticleNode(0)) return key == kPcKeyEscape ? openedFrom[node] : kNoNode;
    MenuId menu = MenuId::Main;
    int entry = 0;
    bool redrawn = false;
    if (node < kMainNodes) {
      entry = node / 2 + 1;
      redrawn = node % 2 == 1;
    } else {
      menu = static_cast<MenuId>((node - kMainNodes) / kMostPlaceEntries + 1);
      entry = (node - kMainNodes) % kMostPlaceEntries + 1;
    }
    const ProgramMenu& entries = map_.Of(menu);
    if (key == kPcKeyDown)
      return entry < entries.entryCount ? MenuNode(menu, entry + 1, redrawn) : kNoNode;
    if (key == kPcKeyUp) return entry > 1 ? MenuNode(menu, entry - 1, redrawn) : kNoNode;
    if (key != kPcKeyEnter) return kNoNode;
    const PlaceEntry& chosen = entries.entries[entry - 1];
    switch (chosen.leads) {
      case EntryLeads::Menu:
        return MenuNode(chosen.menu, 1, false);
      case EntryLeads::Article: {
        const int article = articleIndex(chosen.file);
        // A missing article stops the program: no way leads through it.
        return article != kNoNode && articles_[article].pages >= 1 ? ArticleNode(article) : kNoNode;
      }
      case EntryLeads::Back:
        return menuOpenedFrom[static_cast<int>(menu)];
      case EntryLeads::Exit:
        return kNoNode;
    }
    return kNoNode;
  };

  const int target = place.kind == PlaceKind::Article
                         ? ArticleNode(articleIndex(place.file))
                         : MenuNode(place.menu, place.entry, place.mainRedrawn);
  constexpr ScanCode kKeys[] = {kPcKeyDown, kPcKeyUp, kPcKeyEnter, kPcKeyEscape};
  std::array<int, kNodes> came;
  std::array<ScanCode, kNodes> by{};
  came.fill(kNoNode);
  const int start = MenuNode(MenuId::Main, 1, false);
  came[start] = start;
  std::vector<int> queue = {start};
  for (size_t next = 0; next < queue.size() && came[target] == kNoNode; ++next) {
    for (ScanCode key : kKeys) {
      const int to = step(queue[next], key);
      if (to == kNoNode || came[to] != kNoNode) continue;
      came[to] = queue[next];
      by[to] = key;
      queue.push_back(to);
    }
  }
  if (came[target] == kNoNode) return {};
  std::vector<ScanCode> way;
  for (int node = target; node != start; node = came[node]) way.insert(way.begin(), by[node]);
  if (place.kind == PlaceKind::Article) way.insert(way.end(), place.page - 1, kPcKeyRight);
  return way;
}

}  // namespace velmira::formats
