// Failures of the article files: each ends the program at once with the
// runtime's report naming the call that failed, and leaves the graphics mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/testing.h"
#include "shell/article_viewer.h"
#include "tests/shell/shell_fixture.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::shell;
using namespace velmira::host;
using namespace velmira::headless;

namespace {

// Drives the magazine with scripted keys to an article whose file is missing, cannot be opened, or
// fails at a chosen call, then checks the exit status, console text and video mode the run left.
// Expected reports are built from the shell's own table of call places, so the first test checks
// that no two places coincide; otherwise a report could not tell one call from another. Each run
// must come before its checks, which read the state it leaves.
const std::string kToArticle = "idle\nkey down\nidle\nkey down\nidle\nkey enter\nidle\n";

// Error 2 is padded to "002" and both halves of the address to four hex digits; such a report
// takes 33 characters, well within the buffer.
std::string Report(int error, ArticleFileCall call) {
  const CodePlace& place = ArticleFileCallPlaces[static_cast<int>(call)];
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n", error, place.segment,
                place.offset);
  return text;
}

TEST(FatalPaths, EveryCheckedCallReportsAPlaceOfItsOwn) {
  // A set drops duplicates, so its size reaches the call count only if every segment and offset
  // pair is different.
  std::set<std::pair<uint16_t, uint16_t>> places;
  for (const CodePlace& place : ArticleFileCallPlaces) places.insert({place.segment, place.offset});
  EXPECT_EQ(places.size(), static_cast<size_t>(kArticleFileCallCount));
}

TEST(FatalPaths, MissingArticleEndsWithError2) {
  IssueFolder folder;
  // Two Downs lead from entry 1 to entry 3, whose odr.vel has not been written to the folder.
  const HeadlessResult result = RunMagazine(folder, kToArticle);
  EXPECT_TRUE(result.programEnded);
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(ConsoleOutput(), Report(2, ArticleFileCall::Open));
  EXPECT_EQ(CurrentVideoMode(), 0x13);
}

TEST(FatalPaths, ArticleThatCannotBeReadEndsWithError5) {
  IssueFolder folder;
  // A directory under the article's name makes the name exist but not open as a file, which gives
  // error 5 instead of 2.
  std::filesystem::create_directory(folder.Path("odr.vel"));
  const HeadlessResult result = RunMagazine(folder, kToArticle);
  EXPECT_TRUE(result.programEnded);
  EXPECT_EQ(result.exitStatus, 5);
  EXPECT_EQ(ConsoleOutput(), Report(5, ArticleFileCall::Open));
  EXPECT_EQ(CurrentVideoMode(), 0x13);
}

struct FaultCase {
  const char* name;
  FileOp op;
  uint32_t nth;  // counted from the main menu's first wait for a key
  DosError error;
  const char* keys;
  ArticleFileCall call;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.name;
}

class FileFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(FileFaults, EndTheProgramWithTheErrorAndThePlaceOfTheCall) {
  IssueFolder folder;
  folder.Write("odr.vel", NumberedArticle(45));
  const FaultCase& fault = GetParam();
  const HeadlessResult result =
      RunMagazineWithFault(folder, fault.op, fault.nth, fault.error,
                           std::string("key down\nkey down\nkey enter\n") + fault.keys);
  EXPECT_TRUE(result.programEnded);
  EXPECT_EQ(result.exitStatus, fault.error);
  EXPECT_EQ(ConsoleOutput(), Report(fault.error, fault.call));
  EXPECT_EQ(CurrentVideoMode(), 0x13);
}

// The counts follow the viewer's calls: reads 1 to 20 fill the first page, so read 21 is the first
// of the second. Seek 1 goes back after page one, seek 2 moves to page two, seek 3 goes back after
// it, and seek 4 moves to the previous page. A change in the order or number of file calls shifts
// these values.
INSTANTIATE_TEST_SUITE_P(
    Calls, FileFaults,
    testing::Values(
        FaultCase{"OpenDenied", FileOp::Open, 1, 5, "", ArticleFileCall::Open},
        FaultCase{"Size", FileOp::Size, 1, 6, "", ArticleFileCall::Size},
        FaultCase{"Position", FileOp::Position, 1, 6, "", ArticleFileCall::PagePosition},
        FaultCase{"FirstRecordNotWhole", FileOp::Read, 1, 100, "", ArticleFileCall::PageRead},
        FaultCase{"RecordOnSecondPageNotWhole", FileOp::Read, 21, 100, "key right\n",
                  ArticleFileCall::PageRead},
        FaultCase{"SeekBackAfterPage", FileOp::Seek, 1, 6, "", ArticleFileCall::PageSeekBack},
        FaultCase{"SeekToNextPage", FileOp::Seek, 2, 6, "key right\n",
                  ArticleFileCall::SeekNextPage},
        FaultCase{"SeekToPreviousPage", FileOp::Seek, 4, 6, "key right\nkey left\n",
                  ArticleFileCall::SeekPreviousPage},
        FaultCase{"Close", FileOp::Close, 1, 6, "key esc\n", ArticleFileCall::Close}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

}  // namespace
