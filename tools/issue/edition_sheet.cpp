#include "tools/issue/edition_sheet.h"

#include <algorithm>

#include "formats/article.h"
#include "host/png/png_image.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "tools/issue/edition_pages.h"
#include "tools/lib/rgb_canvas.h"
#include "tools/lib/tool_files.h"

namespace velmira::tools {

using namespace velmira::host;
using namespace velmira::formats;

namespace fs = std::filesystem;

namespace {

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
  const int cellWidth = kEditionScreenWidth + kSheetGap;
  const int cellHeight = kEditionScreenHeight + kSheetLabel + kSheetGap;
  for (size_t i = 0; i < shots.size(); ++i) {
    PngImage image;
    const std::string path = (folder / shots[i].picture).string();
    if (!ReadPng(path, image, error)) return false;
    if (image.width != kEditionScreenWidth || image.height != kEditionScreenHeight) {
      error = Format(Tr("%s: not a 320 x 200 shot"), path.c_str());
      return false;
    }
    const int left = kSheetGap + static_cast<int>(i % kSheetColumns) * cellWidth;
    const int top = kSheetGap + static_cast<int>(i / kSheetColumns) * cellHeight;
    for (int y = 0; y < kEditionScreenHeight; ++y) {
      std::copy_n(&image.rgb[static_cast<size_t>(y) * kEditionScreenWidth * 3],
                  kEditionScreenWidth * 3,
                  &sheet.rgb[(static_cast<size_t>(top + y) * sheet.width + left) * 3]);
    }
    std::string codes;
    std::vector<std::string> problems;
    TextToLineCodes(shots[i].label, codes, problems);
    sheet.Text(codes.substr(0, kEditionScreenWidth / 6), left, top + kEditionScreenHeight + 4, 1,
               kSheetInk);
  }
  return true;
}

}  // namespace

bool WriteContactSheet(const fs::path& folder, const Edition& edition, std::string& error) {
  const std::vector<Shot> shots = Shots(edition);
  const int rows = static_cast<int>((shots.size() + kSheetColumns - 1) / kSheetColumns);
  RgbCanvas sheet(kSheetGap + kSheetColumns * (kEditionScreenWidth + kSheetGap),
                  kSheetGap + rows * (kEditionScreenHeight + kSheetLabel + kSheetGap), kSheetPaper);
  return DrawContactSheet(folder, shots, sheet, error) &&
         WritePngWhole((folder / kEditionContactSheet).string(), sheet.width, sheet.height,
                       sheet.rgb.data(), nullptr, error);
}

}  // namespace velmira::tools
