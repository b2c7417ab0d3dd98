#include "tools/issue/edition_sheet.h"

#include <algorithm>

#include "formats/article.h"
#include "host/png/png_image.h"
#include "host/png/png_rows.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "tools/issue/edition_pages.h"
#include "tools/lib/rgb_canvas.h"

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

// One row of the sheet, the shots from first on: their tops at the band's
// top, the gap under their labels at its foot.
bool DrawRow(const fs::path& folder, const std::vector<Shot>& shots, size_t first, RgbCanvas& band,
             std::string& error) {
  band.Fill(0, 0, band.width, band.height, kSheetPaper);
  for (size_t i = first; i < shots.size() && i < first + kSheetColumns; ++i) {
    PngImage image;
    const std::string path = (folder / shots[i].picture).string();
    if (!ReadPng(path, image, error)) return false;
    if (image.width != kEditionScreenWidth || image.height != kEditionScreenHeight) {
      error = Format(Tr("%s: not a 320 x 200 shot"), path.c_str());
      return false;
    }
    const int left = kSheetGap + static_cast<int>(i - first) * (kEditionScreenWidth + kSheetGap);
    for (int y = 0; y < kEditionScreenHeight; ++y) {
      std::copy_n(&image.rgb[static_cast<size_t>(y) * kEditionScreenWidth * 3],
                  kEditionScreenWidth * 3,
                  &band.rgb[(static_cast<size_t>(y) * band.width + left) * 3]);
    }
    std::string codes;
    std::vector<std::string> problems;
    TextToLineCodes(shots[i].label, codes, problems);
    band.Text(codes.substr(0, kEditionScreenWidth / 6), left, kEditionScreenHeight + 4, 1,
              kSheetInk);
  }
  return true;
}

}  // namespace

// Written a row of shots at a time: the sheet takes the same memory however
// many screens the issue has.
bool WriteContactSheet(const fs::path& folder, const Edition& edition, std::string& error) {
  const std::vector<Shot> shots = Shots(edition);
  const size_t rows = (shots.size() + kSheetColumns - 1) / kSheetColumns;
  const int width = kSheetGap + kSheetColumns * (kEditionScreenWidth + kSheetGap);
  const int rowHeight = kEditionScreenHeight + kSheetLabel + kSheetGap;
  RgbCanvas band(width, rowHeight, kSheetPaper);
  PngRowWriter sheet;
  if (!sheet.Open((folder / kEditionContactSheet).string(), width,
                  kSheetGap + static_cast<int>(rows) * rowHeight, error) ||
      !sheet.WriteRows(band.rgb.data(), kSheetGap, error)) {  // the gap above the first row
    return false;
  }
  for (size_t row = 0; row < rows; ++row) {
    if (!DrawRow(folder, shots, row * kSheetColumns, band, error) ||
        !sheet.WriteRows(band.rgb.data(), rowHeight, error)) {
      return false;
    }
  }
  return sheet.Finish(error);
}

}  // namespace velmira::tools
