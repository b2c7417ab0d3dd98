// Heaps too small for one image after another. Each failure must give its
// documented outcome and nothing else: the screen is compared with the same
// key path run with a heap large enough, and may differ only where the
// missing image would have been drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/heap.h"
#include "platform/testing.h"
#include "screen/screen.h"
#include "shell/main_menu.h"
#include "shell/menu_tables.h"
#include "tests/reliability/reliability_support.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::shell;
using namespace velmira::formats;
using namespace velmira::window;
using namespace velmira::app;

namespace {

constexpr uint32_t kTitleBarBlock = 320 * 30 + 4;
constexpr uint32_t kWaveRowBlock = 256 + 4;
constexpr uint32_t kMarqueeBlock = 58 * 7 + 4;
constexpr uint32_t kSidePictureBlock = 150 * 153 + 4;
constexpr uint32_t kEntriesPictureBlock = 151 * 151 + 4;

bool Inside(const Rect& r, int x, int y) {
  return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
}

// Where an image of rect lands when put at.
Rect Placed(const Rect& image, Point at) {
  return {at.x, at.y, static_cast<int16_t>(at.x + image.x2 - image.x1),
          static_cast<int16_t>(at.y + image.y2 - image.y1)};
}

// ---- What the tests hold across a run ----

struct HeapRun {
  bool starved = false;  // take the heap away, or run as usual
  uint32_t leave = 0;    // bytes left free while starved
  uint8_t* ballast = nullptr;
  uint32_t ballastSize = 0;
  std::vector<std::vector<uint8_t>> shots;  // page 0, rows 0 to 199
};
HeapRun heapRun;

void TakeHeap() {
  if (!heapRun.starved) return;
  ASSERT_EQ(HeapBlocksInUse(), 0u);
  heapRun.ballastSize = HeapLargestFree() - heapRun.leave;
  heapRun.ballast = HeapAllocate(heapRun.ballastSize);
  ASSERT_NE(heapRun.ballast, nullptr);
  ASSERT_EQ(HeapLargestFree(), heapRun.leave);
}

void GiveHeapBack() {
  if (heapRun.ballast == nullptr) return;
  HeapRelease(heapRun.ballast, heapRun.ballastSize);
  heapRun.ballast = nullptr;
}

void Shoot() {
  heapRun.shots.push_back(CaptureRows(0, 199));
}

// Runs steps twice, with the heap as config says (and the ballast the steps
// take), and with the default heap and no ballast; the shots of both.
struct Pair {
  std::vector<std::vector<uint8_t>> starved, normal;
  RunOutcome starvedRun;
  uint8_t starvedScreenError = 0;
  int16_t starvedSelection = 0;
};
Pair RunBoth(const FixtureIssue& issue, uint32_t heapBytes, uint32_t leave,
             const std::vector<IdleStep>& steps) {
  Pair pair;
  heapRun = HeapRun{};
  heapRun.starved = true;
  heapRun.leave = leave;
  pair.starvedRun = RunSteps(ConfigFor(issue.Folder(), heapBytes), steps);
  pair.starvedScreenError = ScreenError;
  pair.starvedSelection = MainSelection;
  GiveHeapBack();
  pair.starved = heapRun.shots;
  heapRun = HeapRun{};
  RunSteps(ConfigFor(issue.Folder()), steps);
  pair.normal = heapRun.shots;
  return pair;
}

// The first pixel where actual differs from expected(x, y, normal pixel).
template <typename Expected>
std::string FirstDifference(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& normal,
                            Expected expected) {
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint8_t want = expected(x, y, normal[y * 320 + x]);
      if (actual[y * 320 + x] != want) {
        std::ostringstream difference;
        difference << "(" << x << ", " << y << ") is " << int(actual[y * 320 + x]) << ", expected "
                   << int(want);
        return difference.str();
      }
    }
  }
  return "";
}

// After the intro, what lies under a slide that did not happen: the title's
// slide left its bottom row in every row below it, and the rest is background.
uint8_t UnderTheSlides(int x, int y) {
  if (x >= 50 && x <= 254 && y >= 30) return FixturePictureColour(1, x - 50, 29);
  return kBackgroundColour;
}

struct IntroCase {
  uint32_t heapBytes;
  bool sideMissing;
  bool entriesMissing;
};

class IntroWithSmallHeap : public ::testing::TestWithParam<IntroCase> {};

TEST_P(IntroWithSmallHeap, LeavesOutExactlyTheImagesThatDoNotFit) {
  const IntroCase c = GetParam();
  FixtureIssue issue;
  Pair pair = RunBoth(issue, c.heapBytes, 0, {{{}, Shoot}});
  ASSERT_EQ(pair.starved.size(), 1u);
  ASSERT_EQ(pair.normal.size(), 1u);
  const Rect side{169, 33, 318, 199};  // with the rows its slide trailed
  const Rect entries = Placed(EntriesPicture, EntriesPicturePosition);
  const Rect entry5 = Placed(MainEntryNumbered(5).plainImage.rect, MainEntryNumbered(5).position);
  const Rect entry1 = Placed(MainEntryNumbered(1).highlightImage, MainEntryNumbered(1).position);
  EXPECT_EQ(FirstDifference(pair.starved[0], pair.normal[0],
                            [&](int x, int y, uint8_t normal) {
                              const bool drawnLater = Inside(entry5, x, y) || Inside(entry1, x, y);
                              if (c.sideMissing && Inside(side, x, y)) return UnderTheSlides(x, y);
                              if (c.entriesMissing && Inside(entries, x, y) && !drawnLater) {
                                return UnderTheSlides(x, y);
                              }
                              return normal;
                            }),
            "");
  EXPECT_EQ(pair.starvedScreenError, c.sideMissing || c.entriesMissing ? kScreenNoHeap : kScreenOk);
}

// 16000 bytes hold the picture buffer; the two large pictures need more, and
// exactly their size is enough.
INSTANTIATE_TEST_SUITE_P(Sizes, IntroWithSmallHeap,
                         ::testing::Values(IntroCase{16000, true, true},
                                           IntroCase{kEntriesPictureBlock - 1, true, true},
                                           IntroCase{kEntriesPictureBlock, true, false},
                                           IntroCase{kSidePictureBlock - 1, true, false},
                                           IntroCase{kSidePictureBlock, false, false}));

// ---- Heap taken away once the menu runs ----

bool InSectionImage(const SectionMenuTables& menu, int selected, int x, int y) {
  if (Inside(Placed(menu.captionImage, menu.captionPosition), x, y)) return true;
  for (const SectionEntry& entry : menu.entries) {
    if (Inside(Placed(entry.image, entry.position), x, y)) return true;
  }
  const SectionEntry& highlighted = menu.Numbered(selected);
  return Inside(Placed(highlighted.highlightImage, highlighted.position), x, y);
}

TEST(TitleBarGrabFails, TheTitleBarComesBackInTheBackgroundColour) {
  FixtureIssue issue;
  const std::vector<IdleStep> steps = {
      {{kEnter}, TakeHeap},  // first section menu
      {{kDown}, Shoot},     {{kDown}}, {{kDown}},
      {{kEnter}},  // its last entry: back to the main screen
      {{}, Shoot},
  };
  Pair pair = RunBoth(issue, kDefaultHeapBytes, kTitleBarBlock - 1, steps);
  ASSERT_EQ(pair.starved.size(), 2u);
  const Rect side = Placed(SidePicture, SidePicturePosition);
  // The section menu: no title bar and no side picture; its own images are there.
  EXPECT_EQ(FirstDifference(pair.starved[0], pair.normal[0],
                            [&](int x, int y, uint8_t normal) {
                              if (y < 30) return kBackgroundColour;
                              if (Inside(side, x, y) &&
                                  !InSectionImage(FirstSectionMenuTables, 1, x, y)) {
                                return kBackgroundColour;
                              }
                              return normal;
                            }),
            "");
  // The main screen: the title bar, the entries picture and the side picture
  // are missing; entry 5 and the highlight of entry 1 are there.
  const Rect entries = Placed(EntriesPicture, EntriesPicturePosition);
  const Rect entry5 = Placed(MainEntryNumbered(5).plainImage.rect, MainEntryNumbered(5).position);
  const Rect entry1 = Placed(MainEntryNumbered(1).highlightImage, MainEntryNumbered(1).position);
  EXPECT_EQ(FirstDifference(pair.starved[1], pair.normal[1],
                            [&](int x, int y, uint8_t normal) {
                              if (Inside(entry5, x, y) || Inside(entry1, x, y)) return normal;
                              if (y < 30 || Inside(entries, x, y) || Inside(side, x, y)) {
                                return kBackgroundColour;
                              }
                              return normal;
                            }),
            "");
  EXPECT_EQ(pair.starvedScreenError, kScreenNoHeap);
  EXPECT_FALSE(pair.starvedRun.hung);
}

// Only the grab into SavedTitleBar fails (the heap comes back during the
// article): the title bar keeps the article's top rows.
std::vector<uint8_t> articleTop;
TEST(SavedTitleBarGrabFails, TheTitleBarKeepsTheArticlesTopRows) {
  FixtureIssue issue;
  const std::vector<IdleStep> steps = {
      {{kDown}},
      {{kDown}},
      {{kEnter}, TakeHeap},  // odr.vel
      {{kRight}, GiveHeapBack},
      {{kEscape}, [] { articleTop = CaptureRows(0, 29); }},
      {{}, Shoot},
  };
  Pair pair = RunBoth(issue, kDefaultHeapBytes, kTitleBarBlock - 1, steps);
  ASSERT_EQ(pair.starved.size(), 1u);
  const std::vector<uint8_t>& shot = pair.starved[0];
  EXPECT_EQ(FirstDifference(shot, pair.normal[0],
                            [&](int x, int y, uint8_t normal) {
                              // One wave step has run since: only the band moves.
                              if (y < 30 && (x < 23 || x > 283)) return articleTop[y * 320 + x];
                              return y < 30 ? shot[y * 320 + x] : normal;
                            }),
            "");
  for (int y = 0; y < 30; ++y) {
    bool shifted = false;
    for (int d = -2; d <= 3 && !shifted; ++d) {
      shifted = std::equal(&articleTop[y * 320 + 25], &articleTop[y * 320 + 281],
                           &shot[y * 320 + 25 + d]);
    }
    EXPECT_TRUE(shifted) << "row " << y << " is not the article's row moved by the wave";
  }
  EXPECT_EQ(pair.starvedRun.idles, steps.size() + 1);
}

TEST(WaveRowGrabFails, TheRowsStandStillAndMoveAgainWithHeap) {
  FixtureIssue issue;
  std::vector<IdleStep> steps = {{{{0x2D, 'x'}}, [] {
                                    TakeHeap();
                                    Shoot();
                                  }}};
  for (int i = 0; i < 30; ++i) steps.push_back({{{0x2D, 'x'}}});
  steps.push_back({{kDown}, Shoot});  // the highlight's copies fail too
  steps.push_back({{{0x2D, 'x'}}, Shoot});
  steps.push_back({{{0x2D, 'x'}}, GiveHeapBack});
  steps.push_back({{}, Shoot});
  Pair pair = RunBoth(issue, kDefaultHeapBytes, kWaveRowBlock - 1, steps);
  ASSERT_EQ(pair.starved.size(), 4u);
  EXPECT_EQ(pair.starved[1], pair.starved[0]) << "31 wave steps without heap moved something";
  EXPECT_EQ(pair.starved[2], pair.starved[0]) << "a highlight was drawn without heap";
  EXPECT_NE(pair.normal[1], pair.normal[0]) << "the usual run waves";
  EXPECT_EQ(pair.starvedSelection, 2);
  const std::vector<uint8_t>& still = pair.starved[2];
  const std::vector<uint8_t>& moved = pair.starved[3];
  EXPECT_FALSE(std::equal(moved.begin(), moved.begin() + 30 * 320, still.begin()))
      << "the wave resumes once the heap is back";
  EXPECT_TRUE(std::equal(moved.begin() + 30 * 320, moved.end(), still.begin() + 30 * 320));
  EXPECT_EQ(pair.starvedScreenError, kScreenNoHeap);
}

TEST(MarqueeBlockFails, TheNameStaysWhereItWasDrawn) {
  FixtureIssue issue;
  // Room for SavedTitleBar, then too little for the marquee block.
  std::vector<IdleStep> steps = {
      {{kDown}}, {{kDown}}, {{kDown}}, {{kEnter}, TakeHeap}, {{}, Shoot}};
  for (int i = 0; i < 120; ++i) steps.push_back({});
  steps.push_back({{kEscape}, Shoot});
  steps.push_back({{}, Shoot});
  Pair pair = RunBoth(issue, kDefaultHeapBytes, kTitleBarBlock + kMarqueeBlock - 1, steps);
  ASSERT_EQ(pair.starved.size(), 3u);
  EXPECT_EQ(pair.starved[1], pair.starved[0]) << "something moved without the marquee block";
  EXPECT_NE(pair.normal[1], pair.normal[0]) << "the usual marquee moves in 120 passes";
  bool nameShown = false;
  for (int y = 3; y < 9; ++y) {
    for (int x = 95; x < 149; ++x) nameShown = nameShown || pair.starved[0][y * 320 + x] == 4;
  }
  EXPECT_TRUE(nameShown) << "the name stays drawn in colour 4";
  // Back in the main menu only SavedTitleBar could be had: every image of the
  // redraw is missing, and the title bar is as it was before the article.
  const std::vector<uint8_t>& main = pair.starved[2];
  EXPECT_TRUE(std::equal(main.begin(), main.begin() + 30 * 320, pair.normal[2].begin()));
  EXPECT_TRUE(std::all_of(main.begin() + 30 * 320, main.end(),
                          [](uint8_t c) { return c == kBackgroundColour; }));
  EXPECT_EQ(pair.starvedScreenError, kScreenNoHeap);
}

}  // namespace

// The heap that --heap is warned below: with it every screen of a visit to an
// article from the main menu and back is whole, with 1 KiB less the main
// screen after it is not.
TEST(HeapShowingEveryImage, IsTheSmallestThatShowsEveryScreen) {
  FixtureIssue issue;
  const std::vector<IdleStep> steps = {
      {{}, Shoot},        {{kDown}, Shoot}, {{kDown}, Shoot}, {{kEnter}, Shoot},  // odr.vel
      {{kEscape}, Shoot}, {{}, Shoot},
  };
  const Pair enough = RunBoth(issue, HeapShowingEveryImage(), 0, steps);
  ASSERT_EQ(enough.starved.size(), enough.normal.size());
  for (size_t i = 0; i < enough.starved.size(); ++i) {
    EXPECT_TRUE(enough.starved[i] == enough.normal[i]) << "screen " << i;
  }
  const Pair less = RunBoth(issue, HeapShowingEveryImage() - 1024, 0, steps);
  ASSERT_EQ(less.starved.size(), less.normal.size());
  EXPECT_FALSE(less.starved.back() == less.normal.back());
}
