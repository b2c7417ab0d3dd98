/*
 * Checks LoadPicture from file to screen: a three-byte signature and four planes of 16000 bytes
 * become the pixels of one page. A scratch folder with one good file and several spoilt ones
 * becomes the issue folder of a reset machine; then the library is initialised and planar mode
 * set, in that order. The tests load by name and compare video memory with the pattern the good
 * file was built from. Failing reads, closes, size queries and a small heap are arranged through
 * the platform's test functions.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/interrupts.h"
#include "platform/testing.h"
#include "screen/screen.h"
#include "screen_fixture.h"

using namespace velmira::platform;
using namespace velmira::screen;

namespace {

namespace fs = std::filesystem;

// The picture file of a page whose pixel (x, y) is PatternColour(2, x, y).
std::string PictureBytes() {
  // Planes run outermost, so neighbouring pixels lie 16000 bytes apart: pixel (5, 0) has plane 1
  // and c = 1 and sits at byte 3 + 16000 + 1 = 16004. The whole comes to 3 + 4 * 200 * 80 = 64003
  // bytes.
  std::string bytes = "PIC";
  for (int plane = 0; plane < 4; ++plane) {
    for (int y = 0; y < 200; ++y) {
      for (int c = 0; c < 80; ++c) bytes += static_cast<char>(PatternColour(2, 4 * c + plane, y));
    }
  }
  return bytes;
}

class PictureTest : public ScreenTest {
 protected:
  void SetUp() override {
    // The process id keeps test processes apart, but tests within one process share the path, so
    // an old folder is removed first.
    folder_ = fs::temp_directory_path() / ("velmira-picture-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::string good = PictureBytes();
    Write("good.dat", good);
    // One byte less than the whole 64003; the next file has one byte more.
    Write("short.dat", good.substr(0, 64002));
    Write("long.dat", good + "x");
    Write("lower.dat", "pic" + good.substr(3));
    Write("tiny.dat", "PI");
    Write("locked.dat", good);
    fs::permissions(folder_ / "locked.dat",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    MachineConfig config;
    config.issueFolder = folder_.string();
    // The machine must be reset with the folder already in its configuration, so the base class's
    // SetUp, which resets with a default one, is not called.
    ResetMachine(config);
    ResetScreenLibraryState();
    InitScreenLibrary();
    SetPlanarMode();
    // Differs from the picture by 41 at every pixel, so an untouched page 1 cannot pass for a
    // loaded one.
    FillPagePattern(1);
  }
  void TearDown() override { fs::remove_all(folder_); }

  void Write(const std::string& name, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of the statement, before anything
    // reads the file.
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }

  // Page holds the picture of good.dat.
  static std::string FirstPictureDifference(int page) {
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (PagePixel(page, x, y) != PatternColour(2, x, y)) {
          return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
      }
    }
    return "";
  }

  static void ExpectNothingLeftBehind() {
    EXPECT_EQ(OpenFileCount(), 0);
    EXPECT_EQ(HeapBlocksInUse(), 0u);
    EXPECT_TRUE(InterruptsEnabled());
  }

  fs::path folder_;
};

TEST_F(PictureTest, LoadsEachPictureOnlyIntoItsPage) {
  for (uint8_t page = 0; page < 3; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    ClearPage(0, 0);
    ClearPage(1, 0);
    ClearPage(2, 0);
    ClearPage(3, 0);
    VideoImage expected = CaptureVideo();
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) expected.Pixel(page, x, y) = PatternColour(2, x, y);
    }
    PortOut16(0x3CE, 0x1005);  // Graphics Mode: some other value, to be given back
    // A successful load must leave an earlier code standing, so one is planted.
    ScreenError = kScreenNoHeap;

    LoadPicture(MakeShortString("good.dat"), page);

    EXPECT_EQ(FirstVideoDifference(expected), "");
    EXPECT_EQ(ScreenError, kScreenNoHeap);
    // Mask 1 << 3: plane 3 was the last one written.
    EXPECT_EQ(VgaSequencerRegister(0x02), 0x08);
    EXPECT_EQ(VgaGraphicsRegister(0x05), 0x10);
    ExpectNothingLeftBehind();
  }
}

TEST_F(PictureTest, NamesMatchWithoutCaseAndReadOnlyFilesLoad) {
  LoadPicture(MakeShortString("locked.dat"), 1);
  EXPECT_EQ(ScreenError, 0);
  EXPECT_EQ(FirstPictureDifference(1), "");
  // Wipes the first picture, or the second load could do nothing and still pass.
  FillPagePattern(1);
  LoadPicture(MakeShortString("GOOD.DAT"), 1);
  EXPECT_EQ(ScreenError, 0);
  EXPECT_EQ(FirstPictureDifference(1), "");
  ExpectNothingLeftBehind();
}

TEST_F(PictureTest, RefusedFilesLeaveThePageAndTheCodeSays) {
  // The last row has both a bad page and a missing file; code 5 shows that the page is tested
  // first. The two bytes of "tiny.dat" cannot fill the signature, which counts as a read failure
  // (2), not as a wrong format (7).
  const struct {
    const char* name;
    uint8_t page;
    uint8_t code;
  } cases[] = {
      {"short.dat", 1, 7}, {"long.dat", 1, 7}, {"lower.dat", 1, 7}, {"missing.dat", 1, 2},
      {"tiny.dat", 1, 2},  {"", 1, 2},         {"good.dat", 3, 5},  {"missing.dat", 200, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " into page " + std::to_string(c.page));
    VideoImage before = CaptureVideo();
    ScreenError = 0;
    LoadPicture(MakeShortString(c.name), c.page);
    EXPECT_EQ(ScreenError, c.code);
    EXPECT_EQ(FirstVideoDifference(before), "");
    ExpectNothingLeftBehind();
    // The next good load works and leaves the failure's code in place.
    LoadPicture(MakeShortString("good.dat"), 2);
    EXPECT_EQ(ScreenError, c.code);
    EXPECT_EQ(FirstPictureDifference(2), "");
    // Takes the good picture away again so that the next round's load has to draw it anew.
    ClearPage(2, 0);
  }
}

TEST_F(PictureTest, AFailedPlaneReadStillCopiesThePlane) {
  // Read 1 is the signature, reads 2 to 5 the planes: the last plane fails.
  InjectFileFault(FileOp::Read, 5, 30);
  LoadPicture(MakeShortString("good.dat"), 1);
  EXPECT_EQ(ScreenError, 2);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Plane 3 still gets the buffer, which holds plane 2's bytes.
      int source = x % 4 == 3 ? x - 1 : x;
      ASSERT_EQ(PagePixel(1, x, y), PatternColour(2, source, y)) << x << ", " << y;
    }
  }
  EXPECT_EQ(VgaGraphicsRegister(0x05), 0x40);
  ExpectNothingLeftBehind();
}

TEST_F(PictureTest, AFailedCloseIsReportedAfterAFullLoad) {
  InjectFileFault(FileOp::Close, 1, 6);
  LoadPicture(MakeShortString("good.dat"), 1);
  // The close comes after all planes are copied, so the code is set although the picture is
  // complete.
  EXPECT_EQ(ScreenError, 2);
  EXPECT_EQ(FirstPictureDifference(1), "");
  EXPECT_EQ(HeapBlocksInUse(), 0u);
}

TEST_F(PictureTest, ASizeQueryFailureAndAFullHeapStopTheProgram) {
  const struct {
    const char* what;
    // The buffer holds one plane of a page, 80 * 200 = 16000 bytes; 15999 is one too few.
    uint32_t heapBytes;
    bool failSize;
    int exitCode;
  } cases[] = {
      {"size query fails", kDefaultHeapBytes, true, 6},
      {"no room for the buffer", 15999, false, 203},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetConsole();
    ResetHeap(c.heapBytes);
    if (c.failSize) InjectFileFault(FileOp::Size, 1, 6);
    // Stays -1 if the load returns normally, which matches no expected code.
    int exitCode = -1;
    try {
      LoadPicture(MakeShortString("good.dat"), 1);
    } catch (const ProgramEnded& ended) {
      exitCode = ended.exitCode;
    }
    EXPECT_EQ(exitCode, c.exitCode);
    char number[4];
    std::snprintf(number, sizeof number, "%03d", c.exitCode);
    // A match at position 0 means the output begins with the message; "%03d" turns 6 into "006".
    EXPECT_EQ(ConsoleOutput().rfind(std::string("Runtime error ") + number, 0), 0u)
        << ConsoleOutput();
    ResetFiles();
  }
  // Exactly the buffer's size is enough.
  ResetHeap(16000);
  LoadPicture(MakeShortString("good.dat"), 1);
  EXPECT_EQ(FirstPictureDifference(1), "");
}

}  // namespace
