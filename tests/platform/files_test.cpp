/*
 * Checks the DOS-style file layer on a real folder: name matching, record arithmetic, error codes,
 * the limit on open files, injected faults and the events sent to the front end. Each test writes
 * its files with Write, opens them by DOS name and works through the returned handle. Calls report
 * failure through their DosError result, and a failed open also sets the handle to kNoFile.
 * OpenFileCount shows whether a failure left a slot occupied.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/front_end.h"
#include "platform/machine.h"
#include "platform/testing.h"
#include "tests/support/hook_front_end.h"

using namespace velmira::platform;

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs apart. Clearing the folder first removes
    // what a crashed run with the same id may have left.
    folder = fs::temp_directory_path() /
             ("velmira-files-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    MachineConfig config;
    config.issueFolder = folder.string();
    ResetMachine(config);
  }
  void TearDown() override {
    ResetFiles();
    // Deleting entries needs write and search rights on the folder itself. A file without
    // permissions, like locked.vel, does not stop the removal.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder);
  }

  // Folders in name must exist already, because opening the stream does not create them.
  void Write(const std::string& name, const std::string& content) {
    std::ofstream(folder / name, std::ios::binary) << content;
  }

  // The odd starting value would show up if an open succeeded without setting the handle. EXPECT
  // is used because ASSERT cannot appear in a function that returns a value. A record size of 1
  // makes records and bytes the same.
  FileHandle Open(std::string_view name, uint16_t recordSize = 1) {
    FileHandle handle = 12345;
    EXPECT_EQ(OpenExistingFile(name, recordSize, handle), kDosOk) << name;
    return handle;
  }

  fs::path folder;
};

TEST_F(FilesTest, NamesMatchWithoutRegardToCaseExactNameFirst) {
  Write("File001.DAT", "mixed");
  // The two names differ in case alone, so this test needs a case-sensitive file system. Each
  // exact name must win over its twin.
  Write("twin", "lower");
  Write("TWIN", "upper");
  struct Case {
    const char* name;
    const char* content;
  };
  for (const Case& c : {Case{"file001.dat", "mixed"}, Case{"FILE001.DAT", "mixed"},
                        Case{"twin", "lower"}, Case{"TWIN", "upper"}}) {
    FileHandle handle = Open(c.name);
    // The contents are five characters each, so the sixth byte stays zero and ends the string.
    char text[6] = {};
    EXPECT_EQ(ReadRecords(handle, text, 5), kDosOk);
    EXPECT_STREQ(text, c.content) << c.name;
    EXPECT_EQ(CloseFile(handle), kDosOk);
  }
  FileHandle handle = 0;
  EXPECT_EQ(OpenExistingFile("file002.dat", 1, handle), kDosFileNotFound);
  EXPECT_EQ(handle, kNoFile);
}

TEST_F(FilesTest, NamesThatLeaveTheFolderAreRefused) {
  fs::create_directories(folder / "sub");
  Write("sub/inner", "x");
  // This file exists directly in the folder, yet its name is refused because it contains two dots
  // in a row. The check goes by the text of the name, not by where it would lead.
  Write("a..b", "x");
  for (const char* name :
       {"", "..", "../inner", "sub/inner", "sub\\inner", "a..b", "/etc/passwd"}) {
    FileHandle handle = 0;
    EXPECT_EQ(OpenExistingFile(name, 1, handle), kDosPathNotFound) << name;
    EXPECT_EQ(handle, kNoFile);
  }
  // A missing folder gives path not found, unlike a missing file in a folder that exists.
  SetFileFolder((folder / "missing").string());
  FileHandle handle = 0;
  EXPECT_EQ(OpenExistingFile("inner", 1, handle), kDosPathNotFound) << "no such folder";
}

TEST_F(FilesTest, RecordsReadWholeAndShortReadGives100) {
  Write("art.vel", "abcdefghij");  // three records of 3 and one byte over
  FileHandle handle = Open("ART.VEL", 3);
  int32_t value = -1;
  EXPECT_EQ(FileSizeInRecords(handle, value), kDosOk);
  // 10 / 3 = 3; the odd byte at the end is not counted as a record.
  EXPECT_EQ(value, 3);

  char buffer[12] = {};
  EmulatedTime before = EmulatedNow();
  EXPECT_EQ(ReadRecords(handle, buffer, 1), kDosOk);
  // A read costs one call plus the bytes it delivers, here the 3 of a single record.
  EXPECT_EQ(EmulatedNow() - before, CostOf(Cost::FileCall) + 3 * CostOf(Cost::FileByte));
  EXPECT_EQ(std::string(buffer, 3), "abc");

  // The dots show which bytes the next read leaves alone.
  std::fill(std::begin(buffer), std::end(buffer), '.');
  // Reading starts at record 1, where two of the three wanted records remain. Their six bytes are
  // delivered, the spare "j" is not, and the seventh byte is still a dot.
  EXPECT_EQ(ReadRecords(handle, buffer, 3), kDosReadPastEnd);
  EXPECT_EQ(std::string(buffer, 7), "defghi.") << "the whole records that exist";
  EXPECT_EQ(FilePositionInRecords(handle, value), kDosOk);
  // The position after a short read is the end of the last whole record, not the end of the file
  // at byte 10.
  EXPECT_EQ(value, 3);
  EXPECT_EQ(ReadRecords(handle, buffer, 1), kDosReadPastEnd);
  // Asking for no records succeeds even at the end, since nothing is missing.
  EXPECT_EQ(ReadRecords(handle, buffer, 0), kDosOk);

  EXPECT_EQ(SeekRecord(handle, 1), kDosOk);
  EXPECT_EQ(ReadRecords(handle, buffer, 1), kDosOk);
  EXPECT_EQ(std::string(buffer, 3), "def");
  // The seek itself succeeds and the position reads back as 50; the failure comes with the next
  // read.
  EXPECT_EQ(SeekRecord(handle, 50), kDosOk) << "past the end is allowed";
  EXPECT_EQ(FilePositionInRecords(handle, value), kDosOk);
  EXPECT_EQ(value, 50);
  EXPECT_EQ(ReadRecords(handle, buffer, 1), kDosReadPastEnd);
  EXPECT_EQ(SeekRecord(handle, -1), 25);
  EXPECT_EQ(CloseFile(handle), kDosOk);
  EXPECT_EQ(OpenFileCount(), 0);
}

TEST_F(FilesTest, UnknownHandlesGive6) {
  Write("f", "x");
  FileHandle closed = Open("f");
  ASSERT_EQ(CloseFile(closed), kDosOk);
  char buffer[1];
  int32_t value = 0;
  // Covers a handle that was valid once, the value a failed open gives, and two numbers that were
  // not handed out here.
  for (FileHandle handle : {closed, kNoFile, FileHandle{0}, FileHandle{1000}}) {
    EXPECT_EQ(ReadRecords(handle, buffer, 1), kDosBadHandle);
    EXPECT_EQ(FileSizeInRecords(handle, value), kDosBadHandle);
    EXPECT_EQ(FilePositionInRecords(handle, value), kDosBadHandle);
    EXPECT_EQ(SeekRecord(handle, 0), kDosBadHandle);
    EXPECT_EQ(CloseFile(handle), kDosBadHandle);
  }
}

TEST_F(FilesTest, AtMostFifteenFilesOpen) {
  Write("f", "x");
  std::vector<FileHandle> handles;
  // The same file may be opened repeatedly, and each open takes a slot of its own. Fifteen is what
  // DOS leaves a program from its usual 20 handles after the five standard ones.
  for (int i = 0; i < 15; ++i) handles.push_back(Open("f"));
  FileHandle handle = 0;
  EXPECT_EQ(OpenExistingFile("f", 1, handle), kDosTooManyOpenFiles);
  EXPECT_EQ(handle, kNoFile);
  // Closing one from the middle must make its slot usable again.
  EXPECT_EQ(CloseFile(handles[7]), kDosOk);
  EXPECT_EQ(OpenExistingFile("f", 1, handle), kDosOk);
  EXPECT_EQ(OpenFileCount(), 15);
}

TEST_F(FilesTest, DirectoryNamedLikeTheFileIsAccessDenied) {
  fs::create_directories(folder / "FILE002.DAT");
  FileHandle handle = 0;
  // The name does match an entry, ignoring case, so the answer is access denied and not file not
  // found.
  EXPECT_EQ(OpenExistingFile("file002.dat", 1, handle), kDosAccessDenied);
  EXPECT_EQ(handle, kNoFile);
  EXPECT_EQ(OpenFileCount(), 0);
}

// A pipe in a file's place is refused at once, never waited on for a writer.
TEST_F(FilesTest, APipeNamedLikeTheFileIsAccessDeniedWithoutWaiting) {
  // An ordinary open of a pipe for reading waits until a writer comes, and none does here.
  ASSERT_EQ(mkfifo((folder / "NOW.VEL").c_str(), 0600), 0);
  alarm(10);  // a wait ends the test program
  FileHandle handle = 0;
  EXPECT_EQ(OpenExistingFile("now.vel", 1, handle), kDosAccessDenied);
  alarm(0);
  EXPECT_EQ(handle, kNoFile);
  EXPECT_EQ(OpenFileCount(), 0);
}

TEST_F(FilesTest, UnreadableFileIsAccessDenied) {
  Write("locked.vel", "secret");
  fs::permissions(folder / "locked.vel", fs::perms::none);
  // Root usually reads files whatever their mode, so there would be no refusal to see. access asks
  // the system, which lets the test still run for a root user without that privilege.
  if (geteuid() == 0 && access((folder / "locked.vel").c_str(), R_OK) == 0) {
    GTEST_SKIP() << "running as root: permissions do not stop reading";
  }
  FileHandle handle = 0;
  EXPECT_EQ(OpenExistingFile("LOCKED.VEL", 1, handle), kDosAccessDenied);
  EXPECT_EQ(handle, kNoFile);
}

TEST_F(FilesTest, InjectedFaultFailsTheNthCallOnlyAndDoesNothing) {
  Write("f", "abcdef");
  FileHandle handle = Open("f");
  char buffer[4] = {};
  int32_t value = 0;
  struct Case {
    FileOp op;
    // One signature serves the four operations, each ignoring the arguments it has no use for.
    DosError (*call)(FileHandle, char*, int32_t&);
  };
  const Case cases[] = {
      {FileOp::Read, [](FileHandle h, char* b, int32_t&) { return ReadRecords(h, b, 1); }},
      {FileOp::Size, [](FileHandle h, char*, int32_t& v) { return FileSizeInRecords(h, v); }},
      {FileOp::Position,
       [](FileHandle h, char*, int32_t& v) { return FilePositionInRecords(h, v); }},
      {FileOp::Seek, [](FileHandle h, char*, int32_t&) { return SeekRecord(h, 5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.op));
    ASSERT_EQ(SeekRecord(handle, 1), kDosOk);
    // The fault hits the first matching call from now on and makes it return 30.
    InjectFileFault(c.op, 1, 30);
    // Markers in both outputs: a call that fails by injection must not have touched either.
    buffer[0] = '?';
    value = -7;
    EXPECT_EQ(c.call(handle, buffer, value), 30);
    EXPECT_EQ(buffer[0], '?');
    EXPECT_EQ(value, -7);
    int32_t position = 0;
    // For the Position case the fault is already used up by the call above, so this query
    // succeeds.
    ASSERT_EQ(FilePositionInRecords(handle, position), kDosOk);
    EXPECT_EQ(position, 1) << "the failed call did not move the file";
    EXPECT_EQ(c.call(handle, buffer, value), kDosOk) << "the fault fires once";
  }

  // Counting starts at the injection: calls one and two succeed, the third gives 30 and the fourth
  // succeeds again.
  InjectFileFault(FileOp::Size, 3, 30);
  for (DosError expected : {kDosOk, kDosOk, DosError{30}, kDosOk}) {
    EXPECT_EQ(FileSizeInRecords(handle, value), expected);
  }

  InjectFileFault(FileOp::Close, 1, 6);
  // The handle stays valid after the failed close, so closing it a second time works and frees the
  // slot.
  EXPECT_EQ(CloseFile(handle), 6);
  EXPECT_EQ(OpenFileCount(), 1) << "the failed close left the file open";
  EXPECT_EQ(CloseFile(handle), kDosOk);

  InjectFileFault(FileOp::Open, 1, kDosAccessDenied);
  FileHandle failed = 0;
  EXPECT_EQ(OpenExistingFile("f", 1, failed), kDosAccessDenied);
  EXPECT_EQ(failed, kNoFile);
  EXPECT_EQ(OpenFileCount(), 0);

  InjectFileFault(FileOp::Open, 1, kDosFileNotFound);
  // Drops the fault before it has fired, so the next open succeeds.
  ClearFileFaults();
  EXPECT_EQ(OpenExistingFile("f", 1, failed), kDosOk);
}

// The front end hears of every open that succeeds, with the entry that matched
// the name, and of every close; failed calls say nothing.
std::vector<std::string> fileEvents;

TEST_F(FilesTest, FrontEndHearsOfOpensAndClosesThatSucceed) {
  Write("TIM.VEL", "abc");
  // The list is global, because the hooks capture nothing, so events from an earlier run in the
  // same process are cleared here.
  fileEvents.clear();
  HookFrontEnd hooks;
  hooks.fileOpened = [](int handle, const char* path) {
    fileEvents.push_back("open " + std::to_string(handle) + " " + path);
  };
  hooks.fileClosed = [](int handle) { fileEvents.push_back("close " + std::to_string(handle)); };
  AttachFrontEnd(hooks);
  FileHandle handle = Open("tim.vel");
  FileHandle missing = 0;
  // Neither this failed open nor the second close below may add an event.
  EXPECT_EQ(OpenExistingFile("now.vel", 51, missing), kDosFileNotFound);
  EXPECT_EQ(CloseFile(handle), kDosOk);
  EXPECT_EQ(CloseFile(handle), kDosBadHandle);
  DetachFrontEnd();
  // The path carries the name as it stands on disk, TIM.VEL, and not tim.vel as the program asked
  // for it.
  const std::string opened = "open " + std::to_string(handle) + " " + (folder / "TIM.VEL").string();
  EXPECT_EQ(fileEvents, (std::vector<std::string>{opened, "close " + std::to_string(handle)}));
}

}  // namespace
