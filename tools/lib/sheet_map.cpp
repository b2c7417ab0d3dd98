/*
 * Works out which rectangles of the two picture sheets the menus paint and where, and presents
 * that list in several forms. SheetImages builds the list from the menu tables; a rectangle's
 * place in it, counted from 1, is the number that the Markdown table, the drawn map, the blank
 * template and the warnings all show. WriteSheetMaps puts the first three into a folder.
 * SheetPictureWarnings takes a picture meant for a sheet and reports pixels that were changed on
 * reading or that fall outside the rectangles. Adding or reordering AddUse calls therefore
 * renumbers all of these together.
 */
#include "tools/lib/sheet_map.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>

#include "formats/article.h"
#include "formats/picture.h"
#include "host/text/ascii.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "host/text/utf8.h"
#include "screen/screen.h"
#include "shell/menu_tables.h"
#include "tools/lib/tool_files.h"

namespace velmira::tools {

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::shell;
using namespace velmira::host;
using namespace velmira::formats;

namespace {

// Ties a section menu's tables to the words used for it. The prefix is more than a label:
// ShownEntryRole and ShownCaptionRole compare it to choose the translated text, so a prefix
// changed here must change there too.
struct MenuName {
  const SectionMenuTables* tables;
  const char* screen;  // the screen's name
  const char* prefix;  // its images' names
};

// SheetImages adds the menus' rectangles in this order, so the order decides their numbers on the
// second sheet.
const std::array<MenuName, 3> SectionMenus = {{
    {&FirstSectionMenuTables, "first section menu", "first section"},
    {&SecondSectionMenuTables, "second section menu", "second section"},
    {&ReviewMenuTables, "game-review menu", "game-review"},
}};

// Also the key under which OverlapsMarkdown gathers what is placed on this screen.
const char* const kMainMenu = "main menu";

// Decides whether two uses share one numbered image: a difference of one pixel at any corner makes
// a second image.
bool SameRect(const Rect& a, const Rect& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// Edges may touch, and equal rectangles lie inside each other; SheetImages rules that case out
// with SameRect first.
bool Inside(const Rect& inner, const Rect& outer) {
  return outer.x1 <= inner.x1 && inner.x2 <= outer.x2 && outer.y1 <= inner.y1 &&
         inner.y2 <= outer.y2;
}

// An article's file and its title as the font shows it.
std::string ArticlePurpose(const ArticleRef& article) {
  // The title is in the font's codes, one byte a character, so it is turned into UTF-8 byte by
  // byte. The cast keeps codes above 127 from becoming negative where char is signed.
  std::string title;
  for (const char* c = article.title; *c; ++c) {
    AppendUtf8(title, ShownCharacterOf(static_cast<uint8_t>(*c)));
  }
  return std::string("article ") + article.fileName + ", \"" + title + "\"";
}

std::string MainPurpose(const MainEntry& entry) {
  switch (entry.kind) {
    case MainEntryKind::FirstSectionMenu:
      return "opens the first section menu";
    case MainEntryKind::SecondSectionMenu:
      return "opens the second section menu";
    case MainEntryKind::Article:
      return ArticlePurpose(entry.article);
    case MainEntryKind::Exit:
      return "ends the program";
  }
  // Reached only for a kind that no case names; SheetMapMarkdown prints no brackets for an empty
  // purpose.
  return "";
}

// The menu whose entry opens the game-review menu, which its last entry
// goes back to.
const char* ReviewMenuParent() {
  // Searched in the tables rather than fixed here, so the text follows the entry if it moves to
  // another menu. The first menu that has such an entry is named.
  for (const MenuName& menu : SectionMenus) {
    for (const SectionEntry& entry : menu.tables->entries) {
      if (entry.kind == SectionEntryKind::GameReviewMenu) return menu.screen;
    }
  }
  return "the menu that opened it";
}

std::string SectionPurpose(const SectionEntry& entry) {
  switch (entry.kind) {
    case SectionEntryKind::Article:
      return ArticlePurpose(entry.article);
    case SectionEntryKind::GameReviewMenu:
      return "opens the game-review menu";
    case SectionEntryKind::LeaveToMainScreen:
      return std::string("back to the ") + kMainMenu;
    case SectionEntryKind::Leave:
      // The entry does not say which menu holds it, so Leave is worded as the way out of the
      // game-review menu whichever table it comes from.
      return std::string("back to the ") + ReviewMenuParent();
  }
  return "";
}

// Keeps one image for each distinct rectangle: a rectangle already listed gains a use and keeps
// its number, a new one goes to the end. Which image it lies inside is left for SheetImages to
// fill in once the list is complete.
void AddUse(std::vector<SheetImage>& images, const Rect& rect, SheetUse use) {
  for (SheetImage& image : images) {
    if (SameRect(image.rect, rect)) {
      image.uses.push_back(std::move(use));
      return;
    }
  }
  images.push_back({rect, {std::move(use)}});
}

// OverlapsMarkdown cuts the role at its last comma to get the entry's name, "main entry 3" from
// "main entry 3, plain", so the comma must stay the only thing between the name and the state.
std::string EntryRole(const std::string& prefix, size_t number, bool highlighted) {
  return prefix + " entry " + std::to_string(number) + (highlighted ? ", highlighted" : ", plain");
}

// EntryRole in the reader's language, for the menu whose images' names
// begin with prefix.
std::string ShownEntryRole(const std::string& prefix, size_t number, bool highlighted) {
  // The chosen text is used as a format for one size_t, so a translation has to keep its single
  // %zu.
  const char* format = nullptr;
  if (prefix == "main") {
    format = highlighted ? Tr("main entry %zu, highlighted") : Tr("main entry %zu, plain");
  } else if (prefix == "first section") {
    format = highlighted ? Tr("first section entry %zu, highlighted")
                         : Tr("first section entry %zu, plain");
  } else if (prefix == "second section") {
    format = highlighted ? Tr("second section entry %zu, highlighted")
                         : Tr("second section entry %zu, plain");
  } else {
    // Any prefix not compared above ends here, so a further menu needs its own branch in this
    // function and in ShownCaptionRole.
    format =
        highlighted ? Tr("game-review entry %zu, highlighted") : Tr("game-review entry %zu, plain");
  }
  return Format(format, number);
}

// Takes the same prefixes as ShownEntryRole, with the game-review menu again as the remaining
// case.
std::string ShownCaptionRole(const std::string& prefix) {
  if (prefix == "first section") return Tr("first section caption");
  if (prefix == "second section") return Tr("second section caption");
  return Tr("game-review caption");
}

std::string PointText(int x, int y) {
  return Joined({"(", std::to_string(x), ", ", std::to_string(y), ")"});
}

std::string RectText(const Rect& r) {
  return PointText(r.x1, r.y1) + "-" + PointText(r.x2, r.y2);
}

// Both corners belong to the rectangle, hence the + 1: from x 10 to x 19 is 10 pixels wide.
std::string SizeText(const Rect& r) {
  return std::to_string(r.x2 - r.x1 + 1) + " x " + std::to_string(r.y2 - r.y1 + 1);
}

std::string PlaceText(const SheetUse& use) {
  return use.screen + " at " + PointText(use.at.x, use.at.y);
}

// Text in the font's codes: letters as capitals (lower-case a c e l n o s x
// z would show Polish capitals), the Polish letters of titles as their codes.
std::string FontCodes(const std::string& text) {
  std::string codes;
  size_t pos = 0;
  while (pos < text.size()) {
    char32_t c = 0;
    // A character that cannot be read is dropped. The loop ends only if ReadUtf8Character moves
    // pos on even when it returns false.
    if (!ReadUtf8Character(text, pos, c)) continue;
    const int code = ArticleCodeOf(c, false);
    // A negative code means the font has no such character; a question mark keeps the columns of
    // the line in step.
    codes += static_cast<char>(code < 0 ? '?' : code);
  }
  return codes;
}

// How an image lies inside another: "the right part of" where it shares
// the other's height and right edge, and so on, else "inside".
std::string PartOf(const Rect& inner, const Rect& outer) {
  // Expects inner to lie within outer and to differ from it. For an outer (0, 0)-(99, 19) and an
  // inner (60, 0)-(99, 19) the rows agree and so does the right edge, which gives "the right part
  // of".
  const bool sameRows = inner.y1 == outer.y1 && inner.y2 == outer.y2;
  const bool sameColumns = inner.x1 == outer.x1 && inner.x2 == outer.x2;
  if (sameRows && inner.x2 == outer.x2) return "the right part of";
  if (sameRows && inner.x1 == outer.x1) return "the left part of";
  if (sameColumns && inner.y1 == outer.y1) return "the top part of";
  if (sameColumns && inner.y2 == outer.y2) return "the bottom part of";
  return "inside";
}

// An image as placed on a screen: its sheet, number there and rectangle
// on the screen.
struct Placed {
  // The two pointers refer into the lists that OverlapsMarkdown keeps, so those must outlive this
  // and must not grow. The image pointer also serves as the image's identity when two placements
  // are compared.
  int sheet;
  size_t number;
  const SheetImage* image;
  const SheetUse* use;
  Rect onScreen;
};

// The screens a use names: "every screen" and "every menu" are all four.
std::vector<std::string> ScreensOf(const std::string& screen) {
  if (screen != "every screen" && screen != "every menu") return {screen};
  // Both collective names give the same four screens, and a screen given by its own name stands
  // for itself. The names returned are the map keys in OverlapsMarkdown, so they must match the
  // screen names in the uses letter for letter.
  std::vector<std::string> screens = {kMainMenu};
  for (const MenuName& menu : SectionMenus) screens.push_back(menu.screen);
  return screens;
}

// Where images on one screen overlap, other than an image and the one it
// lies inside on its sheet, put where they lie on the sheet, and the plain
// and highlighted images of one entry, which take turns in one place.
std::string OverlapsMarkdown() {
  // An ordered map, so the report lists the screens by name and comes out the same on each run.
  std::map<std::string, std::vector<Placed>> screens;
  // Static, so the lists are built once, on the first call, and the pointers in Placed stay valid.
  // Only the untranslated roles are read from them, so a later change of language does not matter
  // here.
  static std::vector<SheetImage> sheets[2] = {SheetImages(1), SheetImages(2)};
  for (const int sheet : {1, 2}) {
    const std::vector<SheetImage>& images = sheets[sheet - 1];
    for (size_t i = 0; i < images.size(); ++i) {
      const Rect& r = images[i].rect;
      for (const SheetUse& use : images[i].uses) {
        // The image keeps its size and moves to the use's position: (10, 20)-(49, 29) put at (100,
        // 50) covers (100, 50)-(139, 59). The sums are int, and the braces would refuse to narrow
        // them without the casts.
        const Rect placed{use.at.x, use.at.y, static_cast<int16_t>(use.at.x + r.x2 - r.x1),
                          static_cast<int16_t>(use.at.y + r.y2 - r.y1)};
        for (const std::string& screen : ScreensOf(use.screen)) {
          screens[screen].push_back({sheet, i + 1, &images[i], &use, placed});
        }
      }
    }
  }
  // A role without a comma, such as a caption's, stays whole, because rfind then gives npos and
  // substr takes everything.
  const auto entryOf = [](const std::string& role) { return role.substr(0, role.rfind(',')); };
  // An image put where it lies inside another on its sheet; an entry's other
  // image, put in its place, overlaps that one as much.
  const auto inPlace = [](const Placed& a, const Placed& b) {
    // Two placements agree when both were moved by the same distance from sheet to screen. An
    // inner image at x 30 on the sheet and 130 on the screen fits an outer one at 10 and 110, as
    // both moved by 100.
    const Rect& ra = a.image->rect;
    const Rect& rb = b.image->rect;
    return a.sheet == b.sheet && (Inside(ra, rb) || Inside(rb, ra)) &&
           a.onScreen.x1 - ra.x1 == b.onScreen.x1 - rb.x1 &&
           a.onScreen.y1 - ra.y1 == b.onScreen.y1 - rb.y1;
  };
  std::string text;
  for (const auto& [screen, placed] : screens) {
    // Remembers the entry by name and not by image. When entry 1's plain image lies in a larger
    // picture at its proper place, its highlighted image, perhaps from the other sheet, is
    // pardoned for covering that same picture.
    std::set<std::pair<std::string, const SheetImage*>> nested;  // entry, image it lies in
    for (const Placed& a : placed) {
      for (const Placed& b : placed) {
        // The two loops meet a pair in both orders, so a nesting is entered from either side, once
        // under the inner image's entry and once under the outer's.
        if (a.image != b.image && inPlace(a, b)) nested.insert({entryOf(a.use->role), b.image});
      }
    }
    for (size_t i = 0; i < placed.size(); ++i) {
      // Starting past i reports a pair once and never sets a placement against itself.
      for (size_t k = i + 1; k < placed.size(); ++k) {
        const Placed& a = placed[i];
        const Placed& b = placed[k];
        const Rect overlap{
            std::max(a.onScreen.x1, b.onScreen.x1), std::max(a.onScreen.y1, b.onScreen.y1),
            std::min(a.onScreen.x2, b.onScreen.x2), std::min(a.onScreen.y2, b.onScreen.y2)};
        // The edges are inclusive: x1 equal to x2 is still an overlap one pixel wide, while images
        // that end at 39 and start at 40 give 40 > 39 and do not meet.
        if (overlap.x1 > overlap.x2 || overlap.y1 > overlap.y2) continue;
        // One image used twice shows the same pixels, and an entry's plain and highlighted images
        // are not on the screen together, so neither pair is reported.
        if (a.image == b.image || entryOf(a.use->role) == entryOf(b.use->role)) continue;
        if (inPlace(a, b) || nested.contains({entryOf(a.use->role), b.image}) ||
            nested.contains({entryOf(b.use->role), a.image})) {
          continue;
        }
        const auto name = [](const Placed& p) {
          return p.use->role + " (file00" + std::to_string(p.sheet) + " no. " +
                 std::to_string(p.number) + ", at " + PointText(p.use->at.x, p.use->at.y) + ")";
        };
        text += "- " + screen + ": " + name(a) + " and " + name(b) + " overlap in " +
                RectText(overlap) + "\n";
      }
    }
  }
  // With nothing to report the heading is left out too.
  if (text.empty()) return text;
  return "### Where images overlap on a screen\n\nWhat is painted in one of these "
         "rectangles of a sheet shows over or under the other on that screen.\n\n" +
         text + "\n";
}

// Map pixels to a sheet pixel, both ways. The margin, gap and line pitch below are in map pixels,
// the table's width in characters.
constexpr int kMapScale = 2;
constexpr int kMapMargin = 16;
constexpr int kMapGap = 24;
constexpr int kMapTextScale = 2;
// Six rows of a glyph and one blank row, so 14 map pixels at the present text scale.
constexpr int kMapLinePitch = 7 * kMapTextScale;
constexpr int kMapTableColumns = 46;
constexpr RgbColour kMapPaper = {24, 24, 32};
constexpr RgbColour kMapText = {235, 235, 235};
constexpr RgbColour kMapLabelText = {0, 0, 0};
// Taken by image number modulo the length, so the ninth image has the first one's colour again.
// The frame, the number's label and the table heading of an image use the same index and so match.
constexpr std::array<RgbColour, 8> kMapFrameColours = {{
    {255, 80, 80},
    {80, 220, 80},
    {90, 160, 255},
    {255, 210, 40},
    {240, 100, 240},
    {60, 230, 230},
    {255, 150, 50},
    {190, 190, 255},
}};

// The table's lines for one image: its number, rectangle and size, then
// each use, wrapped to the table's width.
std::vector<std::string> TableLines(size_t number, const SheetImage& image) {
  std::vector<std::string> lines = {
      std::to_string(number) + "  " + RectText(image.rect) + "  " + SizeText(image.rect) +
      (image.inside ? Joined({"  in ", std::to_string(image.inside)}) : "")};
  for (const SheetUse& use : image.uses) {
    const std::string role = "   " + use.role;
    const std::string place = Joined({"     -> ", PlaceText(use)});
    // When joined, the place loses its five leading blanks and one blank is put between, so the
    // line is role + place - 4 characters long. Role and place are split at most once: a part that
    // is wider still stays on one line.
    if (role.size() + place.size() - 4 <= kMapTableColumns) {
      lines.push_back(role + " " + place.substr(5));
    } else {
      lines.push_back(role);
      lines.push_back(place);
    }
  }
  return lines;
}

}  // namespace

// Lists the sheet's rectangles in painting-table order, merging equal ones through AddUse. The
// second half runs only after all of them are known, because a rectangle may lie inside one that
// was added later.
std::vector<SheetImage> SheetImages(int sheet) {
  std::vector<SheetImage> images;
  if (sheet == kFirstPicturePage) {
    AddUse(images, TitlePicture,
           {"title picture",
            "slides up from below in the intro; its rows then wave as the title bar",
            "every screen",
            {kTitleSlideX, kTitleSlideEndY},
            Tr("title picture")});
    AddUse(images, SidePicture,
           {"side picture",
            Joined({"slides up to ", PointText(kSideSlideX, kSideSlideEndY), " in the intro"}),
            "every menu", SidePicturePosition, Tr("side picture")});
    AddUse(images, EntriesPicture,
           {"entries picture", "the main menu's plain entries 1 to 4 and what lies between them",
            kMainMenu, EntriesPicturePosition, Tr("entries picture")});
  }
  for (size_t i = 0; i < MainEntries.size(); ++i) {
    const MainEntry& entry = MainEntries[i];
    // A plain image carries its own page and may be on either sheet; the highlighted ones have
    // only a rectangle and are all on the second.
    if (entry.plainImage.page == sheet) {
      AddUse(images, entry.plainImage.rect,
             {EntryRole("main", i + 1, false), MainPurpose(entry), kMainMenu, entry.position,
              ShownEntryRole("main", i + 1, false)});
    }
    if (sheet == kSecondPicturePage) {
      AddUse(images, entry.highlightImage,
             {EntryRole("main", i + 1, true), MainPurpose(entry), kMainMenu, entry.position,
              ShownEntryRole("main", i + 1, true)});
    }
  }
  if (sheet == kSecondPicturePage) {
    for (const MenuName& menu : SectionMenus) {
      // The empty purpose makes the Markdown table show the caption's role alone.
      AddUse(images, menu.tables->captionImage,
             {std::string(menu.prefix) + " caption", "", menu.screen, menu.tables->captionPosition,
              ShownCaptionRole(menu.prefix)});
      for (size_t i = 0; i < menu.tables->entries.size(); ++i) {
        const SectionEntry& entry = menu.tables->entries[i];
        // Plain before highlighted, so that an entry's two images get neighbouring numbers unless
        // a rectangle was listed before.
        for (const bool highlighted : {false, true}) {
          AddUse(images, highlighted ? entry.highlightImage : entry.image,
                 {EntryRole(menu.prefix, i + 1, highlighted), SectionPurpose(entry), menu.screen,
                  entry.position, ShownEntryRole(menu.prefix, i + 1, highlighted)});
        }
      }
    }
  }
  for (SheetImage& image : images) {
    // Stops at the first rectangle in the list that holds this one, which need not be the
    // smallest: inside both 2 and 3 it is noted as in 2. PixelOwners, by contrast, goes by the
    // smallest area.
    for (size_t i = 0; i < images.size() && image.inside == 0; ++i) {
      // SameRect keeps an image from being found inside itself; AddUse has already merged any
      // other equal rectangle.
      if (!SameRect(image.rect, images[i].rect) && Inside(image.rect, images[i].rect)) {
        image.inside = i + 1;
      }
    }
  }
  return images;
}

// Gives a table for each sheet and then the overlaps. The numbers are counted along with the rows,
// so the rows must stay in the order of the list.
std::string SheetMapMarkdown() {
  std::string text;
  for (const int sheet : {kFirstPicturePage, kSecondPicturePage}) {
    text += Joined({"### file00", std::to_string(sheet), " (picture page ", std::to_string(sheet),
                    ")\n\n| no. | rectangle | size | image | goes to |\n|---:|---|---|---|---|\n"});
    size_t number = 0;
    const std::vector<SheetImage> images = SheetImages(sheet);
    for (const SheetImage& image : images) {
      std::string roles, places;
      for (const SheetUse& use : image.uses) {
        // Roles and places get their breaks together, so that the nth role stands beside the nth
        // place in the two cells.
        if (!roles.empty()) roles += "<br>", places += "<br>";
        roles += use.role + (use.purpose.empty() ? "" : " (" + use.purpose + ")");
        places += PlaceText(use);
      }
      if (image.inside) {
        // The number counts from 1 and the list from 0. AddUse makes an image with its first use,
        // so front() has something to give.
        const SheetImage& outer = images[image.inside - 1];
        const std::string part = PartOf(image.rect, outer.rect);
        // "inside" needs another verb than the rest: "lies inside no. 3", but "is the left part of
        // no. 3".
        roles += Joined({"<br>*", part == "inside" ? "lies inside" : Joined({"is ", part}), " no. ",
                         std::to_string(image.inside), ", ", outer.uses.front().role, "*"});
      }
      text += Joined({"| ", std::to_string(++number), " | ", RectText(image.rect), " | ",
                      SizeText(image.rect), " | ", roles, " | ", places, " |\n"});
    }
    text += "\n";
  }
  return text + OverlapsMarkdown();
}

// Draws the sheet at twice its size with numbered frames, and beside it a table of what the
// numbers mean. The copying loop reads three bytes for each pixel of the page, so pixels must be
// either empty or a whole page. The table is laid out first, since its line count helps to decide
// the canvas height.
RgbCanvas DrawSheetMap(int sheet, const std::vector<uint8_t>& pixels) {
  const std::vector<SheetImage> images = SheetImages(sheet);
  std::vector<std::vector<std::string>> table;
  size_t tableLines = 2;  // the heading and a blank line
  for (size_t i = 0; i < images.size(); ++i) {
    table.push_back(TableLines(i + 1, images[i]));
    tableLines += table.back().size();
  }
  const int sheetWidth = kPageWidth * kMapScale;
  const int sheetHeight = kPageHeight * kMapScale;
  const int tableLeft = kMapMargin + sheetWidth + kMapGap;
  const int width = tableLeft + kMapTableColumns * 6 * kMapTextScale + kMapMargin;
  // The taller of the sheet and the table sets the height, with a margin above and below.
  const int height =
      2 * kMapMargin + std::max(sheetHeight, static_cast<int>(tableLines) * kMapLinePitch);
  RgbCanvas map(width, height, kMapPaper);

  // The sheet, or the background colour where there is none.
  const std::vector<uint8_t> rgb =
      PageToRgb(pixels.empty() ? std::vector<uint8_t>(kPagePixels, kBackgroundColour) : pixels);
  for (int y = 0; y < kPageHeight; ++y) {
    for (int x = 0; x < kPageWidth; ++x) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * kPageWidth + x) * 3];
      map.Fill(kMapMargin + x * kMapScale, kMapMargin + y * kMapScale, kMapScale, kMapScale,
               {p[0], p[1], p[2]});
    }
  }
  // Frames two pixels thick on each rectangle's edge pixels, then the
  // numbers on top, so that a nested frame never hides a number.
  for (size_t i = 0; i < images.size(); ++i) {
    const Rect& r = images[i].rect;
    const RgbColour colour = kMapFrameColours[i % kMapFrameColours.size()];
    const int left = kMapMargin + r.x1 * kMapScale;
    const int top = kMapMargin + r.y1 * kMapScale;
    // A rectangle from x 10 to x 19 starts at 16 + 20 = 36 and is 20 map pixels wide, so it ends
    // at 55, the last map pixel of column 19.
    const int w = (r.x2 - r.x1 + 1) * kMapScale;
    const int h = (r.y2 - r.y1 + 1) * kMapScale;
    map.Frame(left, top, w, h, colour);
    // The second frame lies one map pixel further in; the two together cover exactly one pixel of
    // the sheet.
    map.Frame(left + 1, top + 1, w - 2, h - 2, colour);
  }
  for (size_t i = 0; i < images.size(); ++i) {
    const Rect& r = images[i].rect;
    const std::string number = std::to_string(i + 1);
    const int left = kMapMargin + r.x1 * kMapScale;
    const int top = kMapMargin + r.y1 * kMapScale;
    // For "12" the label is 2 * 12 + 4 = 28 wide and 14 high. The digits, 12 high, start 2 in and
    // 1 down, which leaves a rim of the frame's colour around them.
    map.Fill(left, top, static_cast<int>(number.size()) * 6 * kMapTextScale + 2 * kMapTextScale,
             7 * kMapTextScale, kMapFrameColours[i % kMapFrameColours.size()]);
    map.Text(number, left + kMapTextScale, top + kMapTextScale / 2, kMapTextScale, kMapLabelText);
  }

  int y = kMapMargin;
  map.Text(FontCodes(Joined(
               {"file00", std::to_string(sheet), " - picture page ", std::to_string(sheet)})),
           tableLeft, y, kMapTextScale, kMapText);
  // Skips the heading and the blank line, the two that tableLines began with; the two must change
  // together or the last lines run off the canvas.
  y += 2 * kMapLinePitch;
  for (size_t i = 0; i < table.size(); ++i) {
    bool first = true;
    for (const std::string& line : table[i]) {
      map.Text(FontCodes(line), tableLeft, y, kMapTextScale,
               first ? kMapFrameColours[i % kMapFrameColours.size()] : kMapText);
      first = false;
      y += kMapLinePitch;
    }
  }
  return map;
}

// Makes a page of colour numbers to draw on: background, a frame on the edge of each rectangle,
// and its number. The frame is written straight from the corners, so the rectangles have to lie
// within the page.
std::vector<uint8_t> SheetTemplate(int sheet) {
  std::vector<uint8_t> pixels(kPagePixels, kBackgroundColour);
  for (const SheetImage& image : SheetImages(sheet)) {
    const Rect& r = image.rect;
    // Nested rectangles have their own colour, so that they can be told from the one around them.
    const uint8_t colour = image.inside ? kTemplateNestedFrameColour : kTemplateFrameColour;
    for (int x = r.x1; x <= r.x2; ++x) {
      pixels[static_cast<size_t>(r.y1) * kPageWidth + x] = colour;
      pixels[static_cast<size_t>(r.y2) * kPageWidth + x] = colour;
    }
    for (int y = r.y1; y <= r.y2; ++y) {
      pixels[static_cast<size_t>(y) * kPageWidth + r.x1] = colour;
      pixels[static_cast<size_t>(y) * kPageWidth + r.x2] = colour;
    }
  }
  // Each rectangle's number as on the map, in its top left corner, within it.
  const std::vector<SheetImage> images = SheetImages(sheet);
  // A second pass, once all frames are drawn, so that no later frame cuts through a number.
  for (size_t i = 0; i < images.size(); ++i) {
    const Rect& r = images[i].rect;
    const uint8_t colour = images[i].inside ? kTemplateNestedFrameColour : kTemplateFrameColour;
    int left = r.x1 + kTemplateNumberInset;
    for (const char digit : std::to_string(i + 1)) {
      for (int row = 0; row < 6; ++row) {
        // A glyph is six bytes, one to a row, with the leftmost pixel in the top bit: the digit 1,
        // code 49, has bytes 294 to 299. Only the upper six bits are read.
        const uint8_t bits = Font[static_cast<uint8_t>(digit) * 6 + row];
        for (int column = 0; column < 6; ++column) {
          const int x = left + column, y = r.y1 + kTemplateNumberInset + row;
          // The strict comparisons keep the digits off the right and bottom frame lines, so in a
          // small rectangle the number is cut short.
          if ((bits & (0x80 >> column)) && x < r.x2 && y < r.y2) {
            pixels[static_cast<size_t>(y) * kPageWidth + x] = colour;
          }
        }
      }
      left += 6;
    }
  }
  return pixels;
}

// Writes a map and a template for each sheet, then the Markdown table. It stops at the first
// failure, and files written before that stay in the folder.
bool WriteSheetMaps(const std::string& folder, const std::vector<std::vector<uint8_t>>& pages,
                    std::string& error) {
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  // The error code is tested and not the result, because create_directories also returns false for
  // a folder that already exists.
  if (failure) {
    error =
        Format(Tr("%s: cannot make the folder (%s)"), folder.c_str(), failure.message().c_str());
    return false;
  }
  const std::array<uint8_t, 768> palette = DefaultPaletteRgb();
  for (const int sheet : {1, 2}) {
    const std::string stem = folder + "/file00" + std::to_string(sheet);
    const size_t index = static_cast<size_t>(sheet - 1);
    // pages[0] is the first sheet's picture. A page that was not given is passed as empty, and the
    // map then shows the frames on plain background.
    const RgbCanvas map =
        DrawSheetMap(sheet, index < pages.size() ? pages[index] : std::vector<uint8_t>());
    const std::vector<uint8_t> blank = SheetTemplate(sheet);
    // The map has three bytes a pixel and so no palette; the template has one colour number a
    // pixel and needs it. If the map fails, the template is not tried.
    if (!WritePngWhole(stem + "-map.png", map.width, map.height, map.rgb.data(), nullptr, error) ||
        !WritePngWhole(stem + "-template.png", kPageWidth, kPageHeight, blank.data(),
                       palette.data(), error)) {
      return false;
    }
  }
  const std::string table = SheetMapMarkdown();
  return WriteWholeFile(folder + "/picture-map.md",
                        std::vector<uint8_t>(table.begin(), table.end()), error);
}

namespace {

// The number (from 1) of the innermost rectangle of each pixel, or 0.
std::vector<size_t> PixelOwners(const std::vector<SheetImage>& images) {
  // An area counts only where the owner is not 0, so its starting value is never compared.
  std::vector<size_t> owner(kPagePixels, 0);
  std::vector<long> area(kPagePixels, 0);
  for (size_t i = 0; i < images.size(); ++i) {
    const Rect& r = images[i].rect;
    // The size is that of the whole rectangle, also where part of it is off the page, so the
    // comparison is the same at all its pixels.
    const long size = static_cast<long>(r.x2 - r.x1 + 1) * (r.y2 - r.y1 + 1);
    for (int y = std::max(0, static_cast<int>(r.y1)); y <= r.y2 && y < kPageHeight; ++y) {
      for (int x = std::max(0, static_cast<int>(r.x1)); x <= r.x2 && x < kPageWidth; ++x) {
        const size_t at = static_cast<size_t>(y) * kPageWidth + x;
        // The smaller area wins whatever the order: a pixel in a 100 x 50 rectangle and in a 20 x
        // 10 one within it belongs to the second. At equal areas the earlier number stays.
        if (owner[at] == 0 || size < area[at]) owner[at] = i + 1, area[at] = size;
      }
    }
  }
  return owner;
}

// The number must be at least 1; CountsByRectangle words 0, the space outside, itself.
std::string RectangleName(const std::vector<SheetImage>& images, size_t number) {
  return Format(Tr("rectangle %zu (%s)"), number,
                images[number - 1].uses.front().shownRole.c_str());
}

// "3 in rectangle 2 (side picture), 1 outside every rectangle", the
// largest counts first, at most five named.
std::string CountsByRectangle(const std::vector<SheetImage>& images,
                              const std::map<size_t, size_t>& counts) {
  std::vector<std::pair<size_t, size_t>> sorted(counts.begin(), counts.end());
  // The counts arrive in order of number, and the stable sort keeps that order among equal ones,
  // so the text does not vary.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string text;
  size_t shown = 0, others = 0;
  for (const auto& [number, count] : sorted) {
    // From the sixth on only the pixels are added up, so "elsewhere" gives a number of pixels and
    // not of rectangles.
    if (shown == 5) {
      others += count;
      continue;
    }
    text += (text.empty() ? "" : ", ") +
            (number == 0 ? Format(Tr("%zu outside every rectangle"), count)
                         : Format(Tr("%zu in %s"), count, RectangleName(images, number).c_str()));
    ++shown;
  }
  if (others) text += Joined({", ", Format(Tr("%zu elsewhere"), others)});
  return text;
}

}  // namespace

int SheetOfFileName(const std::string& path) {
  // Only the beginning of the name is compared, without regard to case, so "art/FILE002-new.png"
  // belongs to the second sheet. 0 means neither sheet.
  const std::string name = AsciiLowerCase(std::filesystem::path(path).filename().string());
  if (name.starts_with("file001")) return kFirstPicturePage;
  if (name.starts_with("file002")) return kSecondPicturePage;
  return 0;
}

// Compares the PNG as it was read with the page of colour numbers made from it. A page of the
// wrong size gives no warnings. For a sheet other than the two there are no rectangles, so only
// the transparency and palette checks apply, and they name no places.
std::vector<std::string> SheetPictureWarnings(int sheet, const PngImage& image,
                                              const std::vector<uint8_t>& pixels) {
  std::vector<std::string> warnings;
  if (pixels.size() != kPagePixels) return warnings;
  const std::vector<SheetImage> images = sheet == kFirstPicturePage || sheet == kSecondPicturePage
                                             ? SheetImages(sheet)
                                             : std::vector<SheetImage>();
  const std::vector<size_t> owner = PixelOwners(images);
  const auto where = [&](const std::map<size_t, size_t>& counts) {
    return images.empty() ? std::string() : Joined({": ", CountsByRectangle(images, counts)});
  };

  if (image.alpha.size() == kPagePixels) {
    std::map<size_t, size_t> counts;
    size_t transparent = 0, clear = 0;
    int clearColour = -1;
    for (size_t i = 0; i < kPagePixels; ++i) {
      // 255 is opaque. Everything below counts as transparent, and 0 is counted once more as fully
      // so.
      if (image.alpha[i] == 255) continue;
      ++transparent;
      ++counts[owner[i]];
      if (image.alpha[i] == 0) {
        ++clear;
        // The first one stands for all: whatever a fully transparent pixel held, black is what
        // remains of it.
        if (clearColour < 0) clearColour = pixels[i];
      }
    }
    const std::string became =
        clear ? Format(Tr("drawn over black, the fully transparent ones as colour %d"), clearColour)
              : std::string(Tr("drawn over black"));
    warnings.push_back(Format(TrPlural("%zu pixel transparent (%zu fully), %s",
                                       "%zu pixels transparent (%zu fully), %s", transparent),
                              transparent, clear, became.c_str()) +
                       where(counts));
  }

  if (image.indexed && image.indices.size() == kPagePixels) {
    // Three bytes make an entry: a palette of 48 bytes has 16, so index 15 is good and 16 is past
    // it.
    const size_t entries = image.palette.size() / 3;
    std::map<size_t, size_t> counts;
    size_t past = 0;
    int became = -1;
    for (size_t i = 0; i < kPagePixels; ++i) {
      if (image.indices[i] < entries) continue;
      ++past;
      ++counts[owner[i]];
      // One pixel's colour is enough for the message, since all of these are read as black.
      if (became < 0) became = pixels[i];
    }
    if (past) {
      warnings.push_back(
          Format(TrPlural("%zu pixel's index is past the %zu entries of the palette; read as "
                          "black, colour %d",
                          "%zu pixels' indices are past the %zu entries of the palette; read as "
                          "black, colour %d",
                          past),
                 past, entries, became) +
          where(counts));
    }
  }
  if (images.empty()) return warnings;

  // Outside every rectangle the magazine shows nothing of the sheet.
  size_t outside = 0;
  // Starts inside out, beyond the page on one side and before it on the other, so that the first
  // pixel found sets all four edges.
  Rect box{static_cast<int16_t>(kPageWidth), static_cast<int16_t>(kPageHeight), -1, -1};
  for (int y = 0; y < kPageHeight; ++y) {
    for (int x = 0; x < kPageWidth; ++x) {
      const size_t at = static_cast<size_t>(y) * kPageWidth + x;
      if (owner[at] != 0 || pixels[at] == kBackgroundColour) continue;
      ++outside;
      box = {static_cast<int16_t>(std::min<int>(box.x1, x)),
             static_cast<int16_t>(std::min<int>(box.y1, y)),
             static_cast<int16_t>(std::max<int>(box.x2, x)),
             static_cast<int16_t>(std::max<int>(box.y2, y))};
    }
  }
  if (outside) {
    warnings.push_back(Format(TrPlural("%zu pixel outside every rectangle differs from the "
                                       "background colour %d, within %s; the magazine never "
                                       "shows it",
                                       "%zu pixels outside every rectangle differ from the "
                                       "background colour %d, within %s; the magazine never "
                                       "shows them",
                                       outside),
                              outside, static_cast<int>(kBackgroundColour), RectText(box).c_str()));
  }

  // A drawing that runs out of one rectangle, over the blank between them,
  // into another: a connected run of such pixels outside every rectangle
  // that meets both in its own colour.
  std::vector<bool> seen(kPagePixels, false);
  // Pixels by pair of rectangles, lower number first, so several runs between the same two become
  // one warning.
  std::map<std::pair<size_t, size_t>, size_t> bridges;
  for (size_t start = 0; start < kPagePixels; ++start) {
    // A run starts only on a drawn pixel outside the rectangles that no earlier run has reached.
    if (seen[start] || owner[start] != 0 || pixels[start] == kBackgroundColour) continue;
    std::vector<size_t> stack = {start};
    // Marked when put on the stack and not when taken off, so a pixel reached from two sides is
    // counted once.
    seen[start] = true;
    std::set<size_t> met;
    size_t run = 0;
    while (!stack.empty()) {
      const size_t at = stack.back();
      stack.pop_back();
      ++run;
      const int x = static_cast<int>(at % kPageWidth), y = static_cast<int>(at / kPageWidth);
      // Only the four direct neighbours connect; pixels that touch at a corner are separate runs.
      const std::array<std::pair<int, int>, 4> steps = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
      for (const auto& [dx, dy] : steps) {
        if (x + dx < 0 || x + dx >= kPageWidth || y + dy < 0 || y + dy >= kPageHeight) continue;
        const size_t next = static_cast<size_t>(y + dy) * kPageWidth + (x + dx);
        // One colour throughout, also where the run meets a rectangle: a line that changes colour
        // on the way is two runs, and each has to reach both rectangles by itself.
        if (pixels[next] != pixels[at]) continue;
        if (owner[next] != 0) {
          // The rectangle is noted but not entered, so the run stays in the space between and its
          // length counts only pixels there.
          met.insert(owner[next]);
        } else if (!seen[next]) {
          seen[next] = true;
          stack.push_back(next);
        }
      }
    }
    if (met.size() >= 2) {
      // The set is in ascending order, so a run that meets 2, 5 and 7 is counted for 2 and 5
      // alone.
      bridges[{*met.begin(), *std::next(met.begin())}] += run;
    }
  }
  for (const auto& [pair, count] : bridges) {
    warnings.push_back(Format(TrPlural("a drawing runs out of %s into %s across %zu pixel "
                                       "outside them",
                                       "a drawing runs out of %s into %s across %zu pixels "
                                       "outside them",
                                       count),
                              RectangleName(images, pair.first).c_str(),
                              RectangleName(images, pair.second).c_str(), count));
  }
  return warnings;
}

}  // namespace velmira::tools
