// The maps of the picture sheets against the shell's menu tables, the maps
// kept in docs against the program, and the blank templates.
#include "tools/lib/sheet_map.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "formats/picture.h"
#include "shell/menu_tables.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::shell;
using namespace velmira::host;
using namespace velmira::formats;
using namespace velmira::tools;

namespace {

std::string Corners(const Rect& r) {
  std::ostringstream text;
  text << "(" << r.x1 << ", " << r.y1 << ")-(" << r.x2 << ", " << r.y2 << ")";
  return text.str();
}

std::string Placed(int sheet, const Rect& r, const std::string& screen, Point at) {
  return std::to_string(sheet) + " " + Corners(r) + " " + screen + " at (" + std::to_string(at.x) +
         ", " + std::to_string(at.y) + ")";
}

// Every image the shell draws from a sheet, and where, read off its tables
// directly: "sheet rectangle screen at position".
std::set<std::string> WhatTheTablesDraw() {
  std::set<std::string> placed = {
      Placed(1, TitlePicture, "every screen", {kTitleSlideX, kTitleSlideEndY}),
      Placed(1, SidePicture, "every menu", SidePicturePosition),
      Placed(1, EntriesPicture, "main menu", EntriesPicturePosition),
  };
  for (const MainEntry& entry : MainEntries) {
    placed.insert(
        Placed(entry.plainImage.page, entry.plainImage.rect, "main menu", entry.position));
    placed.insert(Placed(2, entry.highlightImage, "main menu", entry.position));
  }
  const std::pair<const SectionMenuTables*, std::string> menus[] = {
      {&FirstSectionMenuTables, "first section menu"},
      {&SecondSectionMenuTables, "second section menu"},
      {&ReviewMenuTables, "game-review menu"},
  };
  for (const auto& [menu, screen] : menus) {
    placed.insert(Placed(2, menu->captionImage, screen, menu->captionPosition));
    for (const SectionEntry& entry : menu->entries) {
      placed.insert(Placed(2, entry.image, screen, entry.position));
      placed.insert(Placed(2, entry.highlightImage, screen, entry.position));
    }
  }
  return placed;
}

// The same read off the map's Markdown table, with each rectangle's row
// counted: one row a rectangle.
std::set<std::string> WhatTheMapSays(const std::string& markdown, std::vector<std::string>& rects) {
  std::set<std::string> placed;
  std::istringstream lines(markdown);
  std::string line;
  int sheet = 0;
  const std::regex heading(R"(^### file00(\d) )");
  const std::regex row(
      R"(^\| \d+ \| (\(\d+, \d+\)-\(\d+, \d+\)) \| [^|]+ \| [^|]+ \| ([^|]+) \|$)");
  const std::regex place(R"(([a-z -]+) at (\(\d+, \d+\)))");
  std::smatch m;
  while (std::getline(lines, line)) {
    if (std::regex_search(line, m, heading)) sheet = std::stoi(m[1]);
    if (!std::regex_match(line, m, row)) continue;
    const std::string rect = m[1];
    rects.push_back(std::to_string(sheet) + " " + rect);
    const std::string places = m[2];
    for (std::sregex_iterator p(places.begin(), places.end(), place), end; p != end; ++p) {
      std::string screen = (*p)[1];
      if (screen.rfind("<br>", 0) == 0) screen = screen.substr(4);
      placed.insert(std::to_string(sheet) + " " + rect + " " + screen + " at " + (*p)[2].str());
    }
  }
  return placed;
}

TEST(SheetMap, TableSaysWhatTheMenuTablesDraw) {
  std::vector<std::string> rects;
  EXPECT_EQ(WhatTheMapSays(SheetMapMarkdown(), rects), WhatTheTablesDraw());
  const std::set<std::string> distinct(rects.begin(), rects.end());
  EXPECT_EQ(distinct.size(), rects.size()) << "a rectangle has two rows";
}

// Warnings name each rectangle by its role in the reader's language; with
// no catalogue (as here) that is the role the maps give it.
TEST(SheetMap, WarningsNameEachRoleAsTheMapsDo) {
  for (const int sheet : {1, 2}) {
    for (const SheetImage& image : SheetImages(sheet)) {
      for (const SheetUse& use : image.uses) EXPECT_EQ(use.shownRole, use.role);
    }
  }
}

TEST(SheetMap, TheGuidesMapsAreThoseOfTheProgram) {
  std::ifstream file(std::string(VELMIRA_SOURCE_DIR) + "/docs/maps/picture-map.md");
  ASSERT_TRUE(file) << "docs/maps/picture-map.md is missing";
  std::ostringstream kept;
  kept << file.rdbuf();
  EXPECT_EQ(kept.str(), SheetMapMarkdown())
      << "the maps in docs/maps are out of date: cmake --build build/release --target picture_maps";
}

// A template is the background colour with each rectangle's edge pixels
// framed, inside ones in their own colour; what lies within stays blank but
// for the rectangle's number in its top left corner.
TEST(SheetMap, TemplatesFrameEveryRectangleOnTheBackground) {
  for (const int sheet : {1, 2}) {
    const std::vector<uint8_t> pixels = SheetTemplate(sheet);
    ASSERT_EQ(pixels.size(), kPagePixels);
    const std::vector<SheetImage> images = SheetImages(sheet);
    // For each pixel the images whose edge it is on.
    std::vector<std::vector<size_t>> edgeOf(kPagePixels);
    for (size_t k = 0; k < images.size(); ++k) {
      const Rect& r = images[k].rect;
      for (int y = r.y1; y <= r.y2; ++y) {
        for (int x = r.x1; x <= r.x2; ++x) {
          if (x == r.x1 || x == r.x2 || y == r.y1 || y == r.y2) {
            edgeOf[static_cast<size_t>(y) * kPageWidth + x].push_back(k);
          }
        }
      }
    }
    // For each pixel the images whose number may be drawn on it: the corner
    // cells of as many glyphs as the number has digits.
    std::vector<size_t> numberOf(kPagePixels, 0);
    for (size_t k = 0; k < images.size(); ++k) {
      const Rect& r = images[k].rect;
      const int digits = static_cast<int>(std::to_string(k + 1).size());
      for (int y = r.y1 + kTemplateNumberInset; y < r.y1 + kTemplateNumberInset + 6; ++y) {
        for (int x = r.x1 + kTemplateNumberInset; x < r.x1 + kTemplateNumberInset + 6 * digits;
             ++x) {
          numberOf[static_cast<size_t>(y) * kPageWidth + x] = k + 1;
        }
      }
    }
    std::vector<size_t> numberPixels(images.size() + 1, 0);
    for (size_t i = 0; i < kPagePixels; ++i) {
      if (edgeOf[i].empty() && numberOf[i] && pixels[i] != kBackgroundColour) {
        const SheetImage& image = images[numberOf[i] - 1];
        ASSERT_EQ(pixels[i], image.inside ? kTemplateNestedFrameColour : kTemplateFrameColour);
        ++numberPixels[numberOf[i]];
      } else if (edgeOf[i].empty()) {
        ASSERT_EQ(pixels[i], kBackgroundColour) << "sheet " << sheet << " pixel " << i;
      } else if (edgeOf[i].size() == 1) {
        const SheetImage& image = images[edgeOf[i][0]];
        ASSERT_EQ(pixels[i], image.inside ? kTemplateNestedFrameColour : kTemplateFrameColour)
            << "sheet " << sheet << " " << Corners(image.rect) << " pixel " << i;
      } else {
        ASSERT_NE(pixels[i], kBackgroundColour) << "sheet " << sheet << " pixel " << i;
      }
    }
    for (size_t k = 1; k <= images.size(); ++k) {
      EXPECT_GT(numberPixels[k], 5u) << "sheet " << sheet << ": no number in rectangle " << k;
    }
  }
}

// The maps say how an image lies inside another and where images overlap
// on a screen.
TEST(SheetMap, TheTableTellsOfPartsAndOverlaps) {
  const std::string markdown = SheetMapMarkdown();
  EXPECT_NE(markdown.find("game-review caption<br>*is the right part of no. 10, first section "
                          "entry 2, plain*"),
            std::string::npos)
      << markdown;
  EXPECT_NE(markdown.find("- first section menu: side picture (file001 no. 2, at (169, 30)) and "
                          "first section entry 1, plain (file002 no. 8, at (20, 70)) overlap in "
                          "(169, 70)-(214, 85)"),
            std::string::npos)
      << markdown;
  // The main entries lie inside the entries picture where it puts them.
  EXPECT_EQ(markdown.find("main entry 1, plain (file001 no. 4"), std::string::npos) << markdown;
}

PngImage ImageOf(const std::vector<uint8_t>& pixels) {
  PngImage image;
  image.width = kPageWidth;
  image.height = kPageHeight;
  image.rgb = PageToRgb(pixels);
  return image;
}

bool HasWarning(const std::vector<std::string>& warnings, const std::string& part) {
  for (const std::string& warning : warnings) {
    if (warning.find(part) != std::string::npos) return true;
  }
  return false;
}

std::string Joined(const std::vector<std::string>& warnings) {
  std::string text;
  for (const std::string& warning : warnings) text += warning + "\n";
  return text;
}

// A picture painted inside its rectangles, opaque, is taken in silence; each
// kind of mistake is named with its rectangles and counts.
TEST(SheetPictureWarnings, NameTheRectanglesAndCountThePixels) {
  const std::vector<uint8_t> blank = SheetTemplate(2);
  EXPECT_EQ(SheetPictureWarnings(2, ImageOf(blank), blank), std::vector<std::string>{});
  const std::vector<SheetImage> images = SheetImages(2);

  // Transparent pixels in rectangle 1.
  PngImage clear = ImageOf(blank);
  clear.alpha.assign(kPagePixels, 255);
  const Rect& first = images[0].rect;
  for (int x = first.x1 + 1; x < first.x1 + 11; ++x) {
    clear.alpha[static_cast<size_t>(first.y1 + 1) * kPageWidth + x] = 0;
  }
  clear.alpha[static_cast<size_t>(first.y1 + 2) * kPageWidth + first.x1 + 1] = 128;
  std::vector<std::string> warnings = SheetPictureWarnings(2, clear, blank);
  EXPECT_TRUE(HasWarning(
      warnings,
      "11 pixels transparent (10 fully), drawn over black, the "
      "fully transparent ones as colour " +
          std::to_string(blank[static_cast<size_t>(first.y1 + 1) * kPageWidth + first.x1 + 1]) +
          ": 11 in rectangle 1 (" + images[0].uses[0].role + ")"))
      << Joined(warnings);

  // Indices past a palette of 16 entries.
  PngImage indexed = ImageOf(blank);
  indexed.indexed = true;
  indexed.indices = blank;
  indexed.palette.assign(16 * 3, 0);
  warnings = SheetPictureWarnings(2, indexed, blank);
  size_t past = 0;
  for (const uint8_t index : blank) past += index >= 16;
  ASSERT_GT(past, 0u);
  EXPECT_TRUE(HasWarning(
      warnings, std::to_string(past) +
                    " pixels' indices are past the 16 entries of the palette; read as black"))
      << Joined(warnings);

  // A drawing from game-review entry 1 over the blank between them into its
  // highlighted image beside it, and a dot outside every rectangle.
  size_t a = 0, b = 0;
  for (size_t i = 0; i < images.size(); ++i) {
    if (images[i].uses[0].role == "game-review entry 1, plain") a = i + 1;
    if (images[i].uses[0].role == "game-review entry 1, highlighted") b = i + 1;
  }
  ASSERT_TRUE(a && b);
  const Rect& left = images[a - 1].rect;
  const Rect& right = images[b - 1].rect;
  ASSERT_LT(left.x2, right.x1);
  std::vector<uint8_t> drawn = blank;
  const int row = (left.y1 + left.y2) / 2;
  for (int x = left.x2 - 5; x <= right.x1 + 5; ++x) {
    drawn[static_cast<size_t>(row) * kPageWidth + x] = 40;
  }
  drawn[static_cast<size_t>(kPageHeight - 1) * kPageWidth + kPageWidth - 1] = 40;
  warnings = SheetPictureWarnings(2, ImageOf(drawn), drawn);
  const int gap = right.x1 - left.x2 - 1;
  EXPECT_TRUE(HasWarning(warnings, "a drawing runs out of rectangle " + std::to_string(a) +
                                       " (game-review entry 1, plain) into rectangle " +
                                       std::to_string(b) +
                                       " (game-review entry 1, highlighted) across " +
                                       std::to_string(gap) + " pixels outside them"))
      << Joined(warnings);
  EXPECT_TRUE(HasWarning(warnings, std::to_string(gap + 1) +
                                       " pixels outside every rectangle differ from the "
                                       "background colour 177"))
      << Joined(warnings);
  // A drawing within its rectangle is taken in silence.
  std::vector<uint8_t> within = blank;
  for (int x = left.x1 + 1; x < left.x2; ++x) {
    within[static_cast<size_t>(row) * kPageWidth + x] = 40;
  }
  EXPECT_EQ(SheetPictureWarnings(2, ImageOf(within), within), std::vector<std::string>{});
  EXPECT_EQ(SheetOfFileName("art/FILE002.png"), 2);
  EXPECT_EQ(SheetOfFileName("file001.dat"), 1);
  EXPECT_EQ(SheetOfFileName("cover.png"), 0);
}

}  // namespace
