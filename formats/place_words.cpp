#include "formats/place_words.h"

#include "host/text/font_characters.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "host/text/utf8.h"

namespace velmira::formats {

using namespace velmira::platform;
using namespace velmira::host;

std::string ShownText(std::string_view fontCodes) {
  std::string text;
  // Where char is signed, codes from 128 up are negative until this cast.
  for (char code : fontCodes) AppendUtf8(text, ShownCharacterOf(static_cast<uint8_t>(code)));
  return text;
}

std::string MenuName(const IssueWords& words, MenuId menu) {
  switch (menu) {
    case MenuId::Main:
      return kMainMenuName;
    case MenuId::FirstSection:
      return words.firstMenu;
    case MenuId::SecondSection:
      return words.secondMenu;
    case MenuId::GameReview:
      return words.reviewMenu;
  }
  return {};
}

std::string EntryName(const IssueWords& words, const PlaceEntry& entry) {
  switch (entry.leads) {
    case EntryLeads::Menu:
      return MenuName(words, entry.menu);
    case EntryLeads::Article:
      return ShownText(entry.title);
    case EntryLeads::Back:
    case EntryLeads::Exit:
      return words.leaveEntry;
  }
  return {};
}

std::string PlaceTitle(const IssueWords& words, const ProgramPlace& place) {
  switch (place.kind) {
    case PlaceKind::Menu:
      return words.name + " — " + MenuName(words, place.menu);
    case PlaceKind::Article:
      // The page's number is the reader's, in the reader's language; the
      // title is the magazine's own.
      return words.name + " — " +
             Format(Tr("%s, page %d/%d"), ShownText(place.title).c_str(), place.page,
                    place.pageCount);
    case PlaceKind::End:
      break;
  }
  return words.name;
}

}  // namespace velmira::formats
