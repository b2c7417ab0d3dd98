// The words a front end adds after a runtime error's report.
#include "formats/runtime_error_line.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/testing.h"
#include "tests/support/temp_folder.h"

using namespace velmira::platform;
using namespace velmira::formats;

namespace {

// Runs what the program does until it fails, then the runtime error it
// ends with, and gives the host's line.
std::string LineAfter(const std::string& folder, const std::function<DosError()>& failingCall) {
  // File and console state outlives a call, so what an earlier failure left is cleared before the
  // next one is provoked.
  ResetFiles();
  ResetConsole();
  SetFileFolder(folder);
  const DosError error = failingCall();
  // RuntimeError leaves by throwing ProgramEnded. Catching it here lets the line be built
  // afterwards from what the platform has noted, as no error code is passed to RuntimeErrorLine.
  try {
    RuntimeError(error, 0x0003, 0x0046);
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.exitCode, error);
  }
  return RuntimeErrorLine(folder, kDefaultHeapBytes);
}

TEST(RuntimeErrorLine, NamesTheFileTheCallAndTheReason) {
  TempFolder folder;
  const std::string dir = folder.path.string();
  WriteBytes(folder / "zab.vel", std::vector<uint8_t>(60, 'A'));  // one record and 9 bytes
  FileHandle file = kNoFile;
  // Room for the two records asked for below. The file has one and 9 bytes of the next, so the
  // read stops inside the second.
  uint8_t records[2 * 51];

  EXPECT_EQ(LineAfter(dir, [&] { return OpenExistingFile("tim.vel", 51, file); }),
            "cannot open 'tim.vel' in " + dir + ": no such file (runtime error 2)");
  EXPECT_EQ(
      LineAfter(dir,
                [&] {
                  OpenExistingFile("zab.vel", 51, file);
                  return ReadRecords(file, records, 2);
                }),
      "cannot read 'zab.vel' in " + dir + ": the file ends inside a record (runtime error 100)");
  EXPECT_EQ(LineAfter(dir,
                      [&] {
                        OpenExistingFile("zab.vel", 51, file);
                        // Set after the file has been opened, so that the fault meets the first
                        // seek.
                        InjectFileFault(FileOp::Seek, 1, kDosAccessDenied);
                        return SeekRecord(file, 20);
                      }),
            "cannot seek in 'zab.vel' in " + dir + ": access denied (runtime error 5)");
  ResetFiles();
}

TEST(RuntimeErrorLine, TellsOfTheHeapAndOfNoError) {
  ResetFiles();
  ResetConsole();
  // Nothing has failed since the reset, so there is nothing to add.
  EXPECT_EQ(RuntimeErrorLine("issue", kDefaultHeapBytes), "");
  try {
    RuntimeError(203, 0, 0);
  } catch (const ProgramEnded&) {
  }
  // The size in the message is the one passed in: 100 * 1024 bytes are told as 100 KiB.
  EXPECT_EQ(RuntimeErrorLine("issue", 100 * 1024),
            "out of memory: the emulated heap of 100 KiB is used up; a larger --heap gives more "
            "(runtime error 203)");
  // Clearing the console also forgets the error, so the same call gives an empty line again.
  ResetConsole();
  EXPECT_EQ(RuntimeErrorLine("issue", kDefaultHeapBytes), "");
}

}  // namespace
