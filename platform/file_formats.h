// The layouts of the magazine's data files, shared by the program that reads
// them and the tools that write and check them.
#pragma once

#include <cstdint>

namespace velmira::platform {

// The eleven files of an issue, as the program opens them: the two picture
// files (pages 1 and 2), then the nine article files. The build and the web
// page take their lists from these lines, so keep one quoted name each.
inline constexpr int kIssueFileCount = 11;
inline constexpr const char* kIssueFileNames[kIssueFileCount] = {
    "file001.dat", "file002.dat", "mk2.vel", "fif.vel", "tim.vel", "mnt.vel",
    "lis.vel",     "zab.vel",     "dow.vel", "odr.vel", "now.vel",
};

// Picture file: "PIC", then the four planes of one 320 x 200 page, 16000
// bytes each, plane k holding the pixels whose x mod 4 is k, row by row (80
// bytes a row).
constexpr char kPictureSignature[] = "PIC";
constexpr uint16_t kPictureSignatureLength = 3;
constexpr uint16_t kPicturePlaneBytes = 16000;
constexpr int32_t kPictureFileBytes = kPictureSignatureLength + 4 * kPicturePlaneBytes;
static_assert(kPictureFileBytes == 64003);

// Article file: nothing but records of 51 bytes, one a screen line: the
// line's length (0 to 50), then 50 characters, glyph codes of the font; the
// first length of them are the line.
constexpr uint16_t kArticleRecordSize = 51;
constexpr uint8_t kArticleLineChars = 50;
struct ArticleRecord {
  uint8_t length;
  char chars[kArticleLineChars];
};
static_assert(sizeof(ArticleRecord) == kArticleRecordSize);
// The viewer shows an article 20 lines a page and numbers its pages with two
// digits: 99 pages. The web page's build reads the number from this line.
constexpr int16_t kArticlePageLines = 20;
constexpr int kArticleMaxLines = 99 * kArticlePageLines;
static_assert(kArticleMaxLines == 1980);

}  // namespace velmira::platform
