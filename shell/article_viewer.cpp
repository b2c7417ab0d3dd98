#include "shell/article_viewer.h"

#include <algorithm>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "shell/keys.h"
#include "shell/place_report.h"
#include "shell/shell_types.h"

namespace velmira::shell {

using namespace velmira::platform;
using namespace velmira::screen;

// Segment of the viewer's code and the offset of each checked call.
const CodePlace ArticleFileCallPlaces[kArticleFileCallCount] = {
    {0x0003, 0x0046},  // Open
    {0x0003, 0x0061},  // Size
    {0x0003, 0x0385},  // SeekNextPage
    {0x0003, 0x03F2},  // SeekPreviousPage
    {0x0003, 0x04A8},  // Close
    {0x0003, 0x0512},  // PagePosition
    {0x0003, 0x05D7},  // PageRead
    {0x0003, 0x066B},  // PageSeekBack
};

namespace {
constexpr uint8_t kViewerBackground = 0;
constexpr uint8_t kHeaderColour = 10;
constexpr uint8_t kMarqueeColour = 4;
constexpr uint8_t kLineColour = 15;
constexpr uint8_t kFrameColour = 10;

constexpr int16_t kHeaderY = 3;
constexpr int16_t kPageCountUnitsX = 84;
constexpr int16_t kPageTensX = 48;
constexpr int16_t kPageUnitsX = 54;
constexpr int16_t kTitleRightEdge = 322;
constexpr int16_t kCellAdvance = 7;  // per title character, for placing
constexpr int16_t kMarqueeStartX = 95;
constexpr int16_t kMarqueeLeftTurn = 95;
constexpr int16_t kMarqueeRightEdge = 263;
constexpr int16_t kMarqueeGrabX = 94;
constexpr int16_t kMarqueeGrabRight = 151;
constexpr int16_t kMarqueeGrabBottom = 9;
constexpr int16_t kMarqueePassesPerPixel = 40;
constexpr int16_t kHelpX = 12;
constexpr int16_t kHelpY = 189;
constexpr int16_t kLineX = 10;

struct FrameLine {
  int16_t x1, y1, x2, y2;
};
// Line under the header, left, right and bottom edges, line above the help
// line, top edge, in the order they are drawn.
constexpr FrameLine kFrame[] = {
    {0, 13, 319, 13},   {0, 0, 0, 199},     {319, 0, 319, 199},
    {319, 199, 0, 199}, {319, 185, 0, 185}, {319, 0, 0, 0},
};

const ShortString BlankLine = MakeShortString(std::string(kArticleLineChars, ' '));

void CheckFileCall(DosError error, ArticleFileCall call) {
  if (error == kDosOk) return;
  const CodePlace& place = ArticleFileCallPlaces[static_cast<int>(call)];
  RuntimeError(error, place.segment, place.offset);
}

// The decimal digits of value, as the runtime's number-to-text writes them.
std::string DecimalText(int16_t value) {
  return std::to_string(value);
}

int16_t LineY(int16_t k) {
  return static_cast<int16_t>(8 * k + 11);
}

int16_t PageOf(int16_t line) {
  return static_cast<int16_t>(line / kArticlePageLines);
}

void MarqueePass(ArticleView& view) {
  const int16_t x = static_cast<int16_t>(view.MarqueeStep / kMarqueePassesPerPixel + kMarqueeGrabX);
  PutBlock(x, kHeaderY, view.MarqueeBlock, kScreenPage);
  if (view.MarqueeLeftward) {
    if (x == kMarqueeLeftTurn) view.MarqueeLeftward = false;
    view.MarqueeStep = static_cast<int16_t>(view.MarqueeStep - 1);
  } else {
    if (x == view.MarqueeRight) view.MarqueeLeftward = true;
    view.MarqueeStep = static_cast<int16_t>(view.MarqueeStep + 1);
  }
}

void TurnToPage(ArticleView& view, int16_t firstLine, ArticleFileCall seekCall) {
  view.FirstLine = firstLine;
  CheckFileCall(SeekRecord(view.File, view.FirstLine), seekCall);
  ShowArticlePage(view);
}
}  // namespace

void ShowArticlePage(const ArticleView& view) {
  int32_t position = 0;
  CheckFileCall(FilePositionInRecords(view.File, position), ArticleFileCall::PagePosition);
  const int16_t first = static_cast<int16_t>(position);

  TextColor = kHeaderColour;
  const int16_t page = static_cast<int16_t>(first / kArticlePageLines + 1);
  DrawText(kPageTensX, kHeaderY, kScreenPage, MakeShortString(DecimalText(page / 10)));
  DrawText(kPageUnitsX, kHeaderY, kScreenPage, MakeShortString(DecimalText(page % 10)));

  TextColor = kLineColour;
  for (int16_t k = 1; k <= kArticlePageLines; ++k) {
    const int16_t line = static_cast<int16_t>(first + k - 1);
    if (line < view.LineCount) {
      ArticleRecord record{};
      CheckFileCall(ReadRecords(view.File, &record, 1), ArticleFileCall::PageRead);
      // A length byte above 50 shows no more than the 50 characters the
      // record holds. Blanks fill the row to 50 cells, so a short line
      // leaves nothing of the previous page behind it: a page looks the same
      // however it was reached, which the way back to a place relies on.
      const size_t length = std::min<size_t>(record.length, kArticleLineChars);
      std::string text(record.chars, length);
      text.resize(kArticleLineChars, ' ');
      DrawText(kLineX, LineY(k), kScreenPage, MakeShortString(text));
    } else {
      DrawText(kLineX, LineY(k), kScreenPage, BlankLine);
    }
  }
  CheckFileCall(SeekRecord(view.File, first), ArticleFileCall::PageSeekBack);
}

void ShowArticle(const ShortString& fileName, const ShortString& title) {
  ArticleView view{};
  ClearPage(kScreenPage, kViewerBackground);
  CheckFileCall(OpenExistingFile(ShortStringView(fileName), kArticleRecordSize, view.File),
                ArticleFileCall::Open);
  int32_t records = 0;
  CheckFileCall(FileSizeInRecords(view.File, records), ArticleFileCall::Size);
  view.LineCount = static_cast<int16_t>(records);
  const int16_t lastPage = PageOf(static_cast<int16_t>(view.LineCount - 1));

  TextBackground = kViewerBackground;
  TextColor = kHeaderColour;
  // With 100 pages or more the tens are drawn whole and the units digit
  // then covers their second character.
  const int16_t pageCount = static_cast<int16_t>(lastPage + 1);
  DrawText(0, kHeaderY, kScreenPage,
           MakeShortString(" STRONA 01 / " + DecimalText(pageCount / 10)));
  DrawText(kPageCountUnitsX, kHeaderY, kScreenPage, MakeShortString(DecimalText(pageCount % 10)));
  const int16_t titleWidth = static_cast<int16_t>(kCellAdvance * title.length);
  DrawText(static_cast<int16_t>(kTitleRightEdge - titleWidth), kHeaderY, kScreenPage, title);

  TextColor = kMarqueeColour;
  DrawText(kMarqueeStartX, kHeaderY, kScreenPage, MakeShortString("\"VELMIRA\""));
  view.MarqueeStep = 0;
  view.MarqueeRight = static_cast<int16_t>(kMarqueeRightEdge - titleWidth);
  view.MarqueeLeftward = false;
  // The name with one blank column to its left, three to its right and a
  // blank row below: its margins erase what it leaves behind as it moves.
  view.MarqueeBlock =
      GrabBlock(kMarqueeGrabX, kHeaderY, kMarqueeGrabRight, kMarqueeGrabBottom, kScreenPage);

  TextColor = kHeaderColour;
  LineColor = kFrameColour;
  for (const FrameLine& line : kFrame) DrawLine(line.x1, line.y1, line.x2, line.y2, kScreenPage);
  DrawText(kHelpX, kHelpY, kScreenPage,
           MakeShortString("STEROWANIE  - KURSORY : LEWO/PRAWO  ; ESC-WYJsCIE"));

  TextColor = kLineColour;
  view.FirstLine = 0;
  view.ViewerKey = 0;
  ShowArticlePage(view);
  ReportArticle(fileName, title, 1, pageCount);

  for (;;) {
    view.ViewerKey = ReadLastKeyByte(view.ViewerKey);
    if (view.ViewerKey == kKeyRight) {
      if (PageOf(view.FirstLine) < lastPage) {
        TurnToPage(view, static_cast<int16_t>(view.FirstLine + kArticlePageLines),
                   ArticleFileCall::SeekNextPage);
        ReportArticle(fileName, title, static_cast<int16_t>(PageOf(view.FirstLine) + 1), pageCount);
      }
    } else if (view.ViewerKey == kKeyLeft) {
      if (PageOf(view.FirstLine) > 0) {
        TurnToPage(view, static_cast<int16_t>(view.FirstLine - kArticlePageLines),
                   ArticleFileCall::SeekPreviousPage);
        ReportArticle(fileName, title, static_cast<int16_t>(PageOf(view.FirstLine) + 1), pageCount);
      }
    }
    if (view.ViewerKey == kKeyEscape) break;
    do {
      MarqueePass(view);
    } while (!KeyWaiting());
  }

  FreeBlock(view.MarqueeBlock);
  CheckFileCall(CloseFile(view.File), ArticleFileCall::Close);
}

}  // namespace velmira::shell
