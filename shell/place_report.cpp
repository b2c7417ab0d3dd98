#include "shell/place_report.h"

#include "platform/front_end.h"

namespace velmira::shell {

using namespace velmira::platform;
using namespace velmira::screen;

namespace {
// Both forms of an entry have the same size, so either gives its rectangle.
PlaceRect RectAt(const Rect& image, Point position) {
  return {position.x, position.y, static_cast<int16_t>(position.x + image.x2 - image.x1),
          static_cast<int16_t>(position.y + image.y2 - image.y1)};
}

MenuId IdOf(const SectionMenuTables& menu) {
  if (&menu == &FirstSectionMenuTables) return MenuId::FirstSection;
  if (&menu == &SecondSectionMenuTables) return MenuId::SecondSection;
  return MenuId::GameReview;
}

PlaceEntry MainPlaceEntry(const MainEntry& entry) {
  PlaceEntry place;
  place.rect = RectAt(entry.highlightImage, entry.position);
  switch (entry.kind) {
    case MainEntryKind::FirstSectionMenu:
      place.leads = EntryLeads::Menu;
      place.menu = MenuId::FirstSection;
      break;
    case MainEntryKind::SecondSectionMenu:
      place.leads = EntryLeads::Menu;
      place.menu = MenuId::SecondSection;
      break;
    case MainEntryKind::Article:
      place.leads = EntryLeads::Article;
      place.file = entry.article.fileName;
      place.title = ArticleTitleText(entry.article);
      break;
    case MainEntryKind::Exit:
      place.leads = EntryLeads::Exit;
      break;
  }
  return place;
}

PlaceEntry SectionPlaceEntry(const SectionEntry& entry) {
  PlaceEntry place;
  place.rect = RectAt(entry.highlightImage, entry.position);
  switch (entry.kind) {
    case SectionEntryKind::Article:
      place.leads = EntryLeads::Article;
      place.file = entry.article.fileName;
      place.title = ArticleTitleText(entry.article);
      break;
    case SectionEntryKind::GameReviewMenu:
      place.leads = EntryLeads::Menu;
      place.menu = MenuId::GameReview;
      break;
    case SectionEntryKind::LeaveToMainScreen:
      place.leads = EntryLeads::Back;
      place.menu = MenuId::Main;
      break;
    case SectionEntryKind::Leave:
      place.leads = EntryLeads::Back;
      place.menu = MenuId::FirstSection;  // the one menu that opens another
      break;
  }
  return place;
}
}  // namespace

void ReportMainMenu(int16_t highlighted) {
  ProgramPlace place;
  place.kind = PlaceKind::Menu;
  place.menu = MenuId::Main;
  for (const MainEntry& entry : MainEntries) {
    if (place.entryCount == kMostPlaceEntries) break;
    place.entries[place.entryCount] = MainPlaceEntry(entry);
    place.entries[place.entryCount].id = static_cast<uint8_t>(place.entryCount + 1);
    ++place.entryCount;
  }
  place.highlighted = static_cast<uint8_t>(highlighted);
  NotifyPlaceChanged(place);
}

void ReportSectionMenu(const SectionMenuTables& menu, uint8_t highlighted) {
  ProgramPlace place;
  place.kind = PlaceKind::Menu;
  place.menu = IdOf(menu);
  for (const SectionEntry& entry : menu.entries) {
    if (place.entryCount == kMostPlaceEntries) break;
    place.entries[place.entryCount] = SectionPlaceEntry(entry);
    place.entries[place.entryCount].id = static_cast<uint8_t>(place.entryCount + 1);
    ++place.entryCount;
  }
  place.highlighted = highlighted;
  NotifyPlaceChanged(place);
}

void ReportArticle(const ShortString& fileName, const ShortString& title, int16_t page,
                   int16_t pageCount) {
  ProgramPlace place;
  place.kind = PlaceKind::Article;
  place.file = ShortStringView(fileName);
  place.title = ShortStringView(title);
  place.page = page;
  place.pageCount = pageCount;
  NotifyPlaceChanged(place);
}

void ReportEnd() {
  ProgramPlace place;
  place.kind = PlaceKind::End;
  NotifyPlaceChanged(place);
}

ProgramMap MagazineMap() {
  ProgramMap map;
  auto add = [&map](MenuId id, PlaceEntry entry) {
    ProgramMenu& menu = map.menus[static_cast<int>(id)];
    if (menu.entryCount == kMostPlaceEntries) return;
    entry.id = static_cast<uint8_t>(menu.entryCount + 1);
    entry.rect = PlaceRect{};
    entry.title = {};
    menu.entries[menu.entryCount++] = entry;
  };
  for (const MainEntry& entry : MainEntries) add(MenuId::Main, MainPlaceEntry(entry));
  for (const SectionMenuTables* tables :
       {&FirstSectionMenuTables, &SecondSectionMenuTables, &ReviewMenuTables}) {
    for (const SectionEntry& entry : tables->entries) add(IdOf(*tables), SectionPlaceEntry(entry));
  }
  return map;
}

}  // namespace velmira::shell
