// The article viewer at the edges of its 16-bit arithmetic: a title too long
// for the marquee to turn, run for more passes than its counter holds, and an
// article of 32768 records, whose line count reads as negative.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/testing.h"
#include "platform/vga.h"
#include "screen/screen.h"
#include "shell/article_viewer.h"
#include "tests/reliability/reliability_support.h"
#include "tests/support/hook_front_end.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::shell;

namespace {

struct ViewerStep {
  uint32_t passes;  // marquee passes to let run first
  std::vector<Keystroke> keys;
  void (*action)();
};

struct ViewerRun {
  const std::vector<ViewerStep>* steps = nullptr;
  size_t next = 0;
  uint32_t passesLeft = 0;
  bool waiting = false;
  uint64_t emptyChecks = 0;  // one after each marquee pass
};
ViewerRun viewerRun;

void ViewerAtKeyboardCheck(bool keyWaiting) {
  if (keyWaiting) return;
  ++viewerRun.emptyChecks;
  if (EmptyKeyChecksInARow() < 2) return;
  const ViewerStep& step = (*viewerRun.steps)[viewerRun.next];
  if (!viewerRun.waiting) {
    viewerRun.waiting = true;
    viewerRun.passesLeft = step.passes;
  }
  if (viewerRun.passesLeft > 0) {
    --viewerRun.passesLeft;
    return;
  }
  if (step.action != nullptr) step.action();
  for (const Keystroke& key : step.keys) PutKeystroke(key.scan, key.character);
  viewerRun.waiting = false;
  ++viewerRun.next;
}

// Shows file with title on a planar machine, the steps driving it; the last
// step must send Esc.
void RunViewer(const FixtureIssue& issue, const std::string& title,
               const std::vector<ViewerStep>& steps) {
  ResetMachine(ConfigFor(issue.Folder()));
  ResetScreenLibraryState();
  InitScreenLibrary();
  SetPlanarMode();
  viewerRun = ViewerRun{&steps};
  HookFrontEnd frontEnd;
  frontEnd.keyboardCheck = ViewerAtKeyboardCheck;
  AttachFrontEnd(frontEnd);
  try {
    ShowArticle(MakeShortString("art.vel"), MakeShortString(title));
  } catch (const ProgramEnded& ended) {
    ADD_FAILURE() << "the program ended with code " << ended.exitCode << ": " << ConsoleOutput();
  }
  DetachFrontEnd();
  EXPECT_EQ(viewerRun.next, steps.size()) << "the viewer left before the last step";
  EXPECT_EQ(HeapBlocksInUse(), 0u);
  EXPECT_EQ(OpenFileCount(), 0);
}

std::vector<uint8_t> shotBefore, shotAfter;

// Everything but the marquee's rows 3 to 9 of page 0.
std::vector<uint8_t> OutsideTheMarquee() {
  std::vector<uint8_t> video = CaptureVideoMemory();
  for (int y = 3; y <= 9; ++y) {
    for (int x = 0; x < 320; ++x) video[(x & 3) * kPlaneSize + y * 80 + x / 4] = 0;
  }
  return video;
}

// A title of 25 or 40 characters puts the turning point left of the start:
// the block drifts right off the page, and after 32768 passes its counter
// turns negative and it comes in from the left. It stays in its rows.
TEST(ViewerLimits, AMarqueeThatNeverTurnsStaysInItsRowsThroughTheCountersWrap) {
  FixtureIssue issue(false);
  issue.Write("art.vel", NumberedArticle(3));
  for (size_t length : {25u, 40u}) {
    const std::vector<ViewerStep> steps = {
        {0, {{0x2D, 'x'}}, [] { shotBefore = OutsideTheMarquee(); }},
        {70000, {kEscape}, [] { shotAfter = OutsideTheMarquee(); }},
    };
    RunViewer(issue, std::string(length, 'T'), steps);
    EXPECT_GT(viewerRun.emptyChecks, 70000u);
    EXPECT_EQ(shotAfter, shotBefore) << "title of " << length;
    EXPECT_EQ(ScreenError, kScreenOk);
  }
}

// 32768 records: the line count is -32768, its page count (N - 1) div 20 + 1
// in 16 bits is 1639, and no line is below the count, so every row is blank.
TEST(ViewerLimits, ThirtyTwoThousandRecordsShowBlankPagesAndTurnPages) {
  FixtureIssue issue(false);
  std::vector<uint8_t> bytes;
  const std::vector<uint8_t> record = ArticleRecordBytes("TEXT");
  for (int i = 0; i < 32768; ++i) bytes.insert(bytes.end(), record.begin(), record.end());
  issue.Write("art.vel", bytes);
  static bool firstPageBlank = false, secondPage = false;
  const std::vector<ViewerStep> steps = {
      {0,
       {kRight},
       [] {
         firstPageBlank = CellShows(78, 3, '1', 10, 0) && CellShows(84, 3, '9', 10, 0);
         for (int k = 1; k <= 20; ++k) {
           for (int i = 0; i < 50; ++i)
             firstPageBlank = firstPageBlank && CellShows(10 + 6 * i, 8 * k + 11, ' ', 15, 0);
         }
       }},
      {0,
       {kEscape},
       [] { secondPage = CellShows(48, 3, '0', 10, 0) && CellShows(54, 3, '2', 10, 0); }},
  };
  RunViewer(issue, "MK II", steps);
  EXPECT_TRUE(firstPageBlank) << "page count 1639 (tens \"163\", units 9) and 20 blank rows";
  EXPECT_TRUE(secondPage) << "Right turns to page 02";
}

}  // namespace
