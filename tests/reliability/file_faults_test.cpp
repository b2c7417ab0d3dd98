// Faults injected into the file layer through the real code paths: the
// picture loader turns its failures into ScreenError codes (with the two
// fatal stops), and every file failure of the article viewer ends the program
// with the runtime error report.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/testing.h"
#include "platform/vga.h"
#include "screen/screen.h"
#include "tests/reliability/reliability_support.h"

using namespace velmira::platform;
using namespace velmira::screen;

namespace {

constexpr int kPage = 1;

// Page 1's bytes in each plane; the picture file's plane k is plane k here.
bool PagePlaneHolds(int plane, const uint8_t* bytes) {
  return std::memcmp(VgaPlane(plane) + kPage * 16000, bytes, 16000) == 0;
}

std::vector<uint8_t> WithoutPage(std::vector<uint8_t> video, int page) {
  for (int plane = 0; plane < 4; ++plane) {
    std::memset(video.data() + plane * kPlaneSize + page * 16000, 0, 16000);
  }
  return video;
}

class LoadPictureFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    issue_.Write("good.dat", FixturePictureFile(2));
    ResetMachine(ConfigFor(issue_.Folder()));
    ResetScreenLibraryState();
    InitScreenLibrary();
    SetPlanarMode();
    // Something on every page, so that "untouched" means something.
    for (int plane = 0; plane < 4; ++plane) {
      for (uint32_t i = 0; i < kPlaneSize; ++i)
        WritableVgaPlane(plane)[i] = static_cast<uint8_t>(i * 13 + plane);
    }
    before_ = CaptureVideoMemory();
    heapFree_ = HeapFree();
  }

  // The good picture loads after whatever failed before, and the earlier
  // code stays.
  void ExpectLaterGoodLoad(uint8_t earlierCode) {
    ClearFileFaults();
    const int openBefore = OpenFileCount();
    LoadPicture(MakeShortString("good.dat"), kPage);
    const std::vector<uint8_t> good = FixturePictureFile(2);
    for (int plane = 0; plane < 4; ++plane) {
      EXPECT_TRUE(PagePlaneHolds(plane, good.data() + 3 + plane * 16000)) << "plane " << plane;
    }
    EXPECT_EQ(ScreenError, earlierCode);
    EXPECT_EQ(OpenFileCount(), openBefore);
  }

  FixtureIssue issue_{false};
  std::vector<uint8_t> before_;
  uint32_t heapFree_ = 0;
};

struct PictureFault {
  const char* what;
  FileOp op;
  uint32_t nth;
  DosError error;
  int failedPlane;  // -1: the page stays untouched; 4: the whole picture lands
};

class LoadPictureFaults : public LoadPictureFaultTest,
                          public ::testing::WithParamInterface<PictureFault> {};

// Reads: 1 the signature, 2 to 5 the planes.
const PictureFault kPictureFaults[] = {
    {"open, not found", FileOp::Open, 1, kDosFileNotFound, -1},
    {"open, access denied", FileOp::Open, 1, kDosAccessDenied, -1},
    {"signature read", FileOp::Read, 1, kDosReadPastEnd, -1},
    {"plane 0 read", FileOp::Read, 2, kDosReadPastEnd, 0},
    {"plane 2 read", FileOp::Read, 4, 30, 2},
    {"plane 3 read", FileOp::Read, 5, kDosReadPastEnd, 3},
    {"close", FileOp::Close, 1, kDosBadHandle, 4},
};

TEST_P(LoadPictureFaults, GiveCodeTwoAndTouchOnlyWhatTheFailureHandlingAllows) {
  const PictureFault& fault = GetParam();
  InjectFileFault(fault.op, fault.nth, fault.error);
  const uint8_t graphicsMode = VgaGraphicsRegister(0x05);
  LoadPicture(MakeShortString("file001.dat"), kPage);

  EXPECT_EQ(ScreenError, kScreenFileFailed);
  const std::vector<uint8_t> picture = FixturePictureFile(1);
  if (fault.failedPlane < 0) {
    EXPECT_EQ(CaptureVideoMemory(), before_) << "the page must stay untouched";
  } else {
    EXPECT_EQ(WithoutPage(CaptureVideoMemory(), kPage), WithoutPage(before_, kPage));
    // The planes before the failed read are the file's; the loop goes on
    // reading from where the failed read left the file, one plane behind.
    for (int plane = 0; plane < 4; ++plane) {
      if (plane == fault.failedPlane) continue;
      const int filePlane = plane < fault.failedPlane ? plane : plane - 1;
      EXPECT_TRUE(PagePlaneHolds(plane, picture.data() + 3 + filePlane * 16000))
          << "plane " << plane;
    }
    EXPECT_EQ(VgaGraphicsRegister(0x05), graphicsMode);
  }
  EXPECT_EQ(HeapBlocksInUse(), 0u);
  EXPECT_EQ(HeapFree(), heapFree_);
  // A failed close leaves the handle as the file layer left it; every other
  // failure closes what it opened.
  if (fault.op != FileOp::Close) {
    EXPECT_EQ(OpenFileCount(), 0);
  }
  ExpectLaterGoodLoad(kScreenFileFailed);
}

INSTANTIATE_TEST_SUITE_P(EachStep, LoadPictureFaults, ::testing::ValuesIn(kPictureFaults),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           for (char& c : name)
                             c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST_F(LoadPictureFaultTest, FilesThatAreNoPicturesGiveCodeSevenAndLeaveThePage) {
  std::vector<uint8_t> picture = FixturePictureFile(1);
  std::vector<uint8_t> longer = picture;
  longer.push_back(0);
  std::vector<uint8_t> lowerCase = picture;
  lowerCase[0] = 'p';
  const std::vector<uint8_t> cases[] = {
      std::vector<uint8_t>(picture.begin(), picture.end() - 1), longer, lowerCase, {'P', 'I', 'C'}};
  for (const std::vector<uint8_t>& bytes : cases) {
    issue_.Write("bad.dat", bytes);
    ScreenError = kScreenOk;
    LoadPicture(MakeShortString("bad.dat"), kPage);
    EXPECT_EQ(ScreenError, kScreenNotPicture) << bytes.size() << " bytes";
    EXPECT_EQ(CaptureVideoMemory(), before_) << bytes.size() << " bytes";
    EXPECT_EQ(OpenFileCount(), 0);
  }
  ExpectLaterGoodLoad(kScreenNotPicture);
}

// The two stops: the size query, and the plane buffer the heap cannot give.
TEST_F(LoadPictureFaultTest, FailedSizeQueryStopsTheProgramWithItsErrorNumber) {
  InjectFileFault(FileOp::Size, 1, kDosBadHandle);
  try {
    LoadPicture(MakeShortString("file001.dat"), kPage);
    FAIL() << "LoadPicture returned";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.exitCode, kDosBadHandle);
  }
  EXPECT_TRUE(IsRuntimeErrorReport(ConsoleOutput(), kDosBadHandle)) << ConsoleOutput();
  EXPECT_EQ(CaptureVideoMemory(), before_);
}

TEST(LoadPictureHeap, NoRoomForThePlaneBufferStopsTheProgramWithError203) {
  FixtureIssue issue(false);
  for (uint32_t heap : {15999u, 16000u}) {
    RunOutcome run = RunSteps(ConfigFor(issue.Folder(), heap), {});
    if (heap < 16000) {
      EXPECT_TRUE(run.programEnded);
      EXPECT_EQ(run.exitCode, 203);
      EXPECT_TRUE(IsRuntimeErrorReport(run.console, 203)) << run.console;
      EXPECT_EQ(CurrentVideoMode(), 0x13) << "nothing restores the text mode";
      EXPECT_EQ(run.idles, 0u);
    } else {
      EXPECT_FALSE(run.programEnded) << "16000 bytes hold the buffer";
      EXPECT_EQ(run.idles, 1u);
    }
  }
}

// A picture failing inside the whole program: the program goes on with that
// page in colour 0.
TEST(PictureFaultInTheProgram, ThePageStaysBlackAndTheMenuRunsOn) {
  FixtureIssue issue;
  RunOutcome run = RunSteps(ConfigFor(issue.Folder()), {{{kDown}}, {{kUp}}, {}}, [] {
    InjectFileFault(FileOp::Read, 1, kDosReadPastEnd);  // the signature of file001.dat
  });
  EXPECT_FALSE(run.programEnded);
  EXPECT_FALSE(run.hung);
  EXPECT_EQ(ScreenError, kScreenFileFailed);
  for (int y = 0; y < 200; y += 7) {
    for (int x = 0; x < 320; x += 5) ASSERT_EQ(PagePixel(1, x, y), 0) << x << ", " << y;
  }
  EXPECT_EQ(PagePixel(2, 10, 10), FixturePictureColour(2, 10, 10));
  // The title picture came from page 1, so the title bar is colour 0 where it stands.
  EXPECT_EQ(PagePixel(0, 150, 15), 0);
}

// ---- The article viewer ----

struct ViewerFault {
  const char* what;
  FileOp op;
  uint32_t nth;
  DosError error;
  std::vector<Keystroke> inArticle;  // keys at the viewer's waits, one step each
};

// The viewer, on a 25-line article: open, size, then a page is position,
// 20 (or 5) reads and a seek back; Right is a seek before its page; Esc closes.
const ViewerFault kViewerFaults[] = {
    {"open, not found", FileOp::Open, 1, kDosFileNotFound, {}},
    {"open, access denied", FileOp::Open, 1, kDosAccessDenied, {}},
    {"size", FileOp::Size, 1, kDosBadHandle, {}},
    {"position", FileOp::Position, 1, kDosBadHandle, {}},
    {"first read", FileOp::Read, 1, kDosReadPastEnd, {}},
    {"read on page 2", FileOp::Read, 21, kDosReadPastEnd, {kRight}},
    {"seek back after page 1", FileOp::Seek, 1, 25, {}},
    {"seek to page 2", FileOp::Seek, 2, 25, {kRight}},
    {"seek back to page 1", FileOp::Seek, 4, 25, {kRight, kLeft}},
    {"close", FileOp::Close, 1, kDosBadHandle, {kEscape}},
};

class ViewerFaults : public ::testing::TestWithParam<ViewerFault> {};

struct ArmedFault {
  FileOp op;
  uint32_t nth;
  DosError error;
};
ArmedFault armed;

TEST_P(ViewerFaults, EndTheProgramWithTheRuntimeErrorReport) {
  const ViewerFault& fault = GetParam();
  FixtureIssue issue;
  armed = {fault.op, fault.nth, fault.error};
  // The fault is armed once the pictures are in; then main-menu entry 3 opens odr.vel.
  std::vector<IdleStep> steps = {
      {{kDown}, [] { InjectFileFault(armed.op, armed.nth, armed.error); }}, {{kDown}}, {{kEnter}}};
  for (const Keystroke& key : fault.inArticle) steps.push_back({{key}});
  steps.push_back({});
  steps.push_back({});
  RunOutcome run = RunSteps(ConfigFor(issue.Folder()), steps);

  EXPECT_TRUE(run.programEnded);
  EXPECT_EQ(run.exitCode, fault.error);
  EXPECT_TRUE(IsRuntimeErrorReport(run.console, fault.error)) << run.console;
  EXPECT_EQ(CurrentVideoMode(), 0x13) << "nothing restores the text mode";
}

INSTANTIATE_TEST_SUITE_P(EachFileCall, ViewerFaults, ::testing::ValuesIn(kViewerFaults),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           for (char& c : name)
                             c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST(ViewerFiles, AMissingArticleEndsWithErrorTwoAndARunAfterItReadsTheArticle) {
  FixtureIssue issue;
  std::filesystem::remove(std::filesystem::path(issue.Folder()) / "odr.vel");
  RunOutcome missing = RunSteps(ConfigFor(issue.Folder()), {{{kDown}}, {{kDown}}, {{kEnter}}, {}});
  EXPECT_TRUE(missing.programEnded);
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_TRUE(IsRuntimeErrorReport(missing.console, 2)) << missing.console;

  issue.Write("odr.vel", NumberedArticle(25));
  RunOutcome good = RunSteps(ConfigFor(issue.Folder()),
                             {{{kDown}}, {{kDown}}, {{kEnter}}, {{kRight}}, {{kEscape}}, {}});
  EXPECT_FALSE(good.programEnded);
  EXPECT_FALSE(good.hung);
  EXPECT_EQ(good.console, "");
  EXPECT_EQ(OpenFileCount(), 0);
  EXPECT_EQ(HeapBlocksInUse(), 0u);
}

}  // namespace
