#include "host/files/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/files/stop_signals.h"
#include "host/gif/gif_file.h"
#include "host/png/png_image.h"
#include "tests/support/temp_folder.h"

using namespace velmira::host;

namespace fs = std::filesystem;

namespace {

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

bool Write(const std::string& path, const std::string& text, std::string& error,
           std::string* written = nullptr) {
  return WriteOutputWhole(path, text.data(), text.size(), error, written);
}

size_t Entries(const TempFolder& folder) {
  return static_cast<size_t>(
      std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()));
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// Whatever is tried here, nothing may wait: a hang ends the test program.
class OutputFileTest : public testing::Test {
 protected:
  void SetUp() override { alarm(10); }
  void TearDown() override { alarm(0); }
  TempFolder folder;
};

TEST_F(OutputFileTest, AFileIsReplacedWholeKeepingItsModeAndAnAbandonedOneStaysAsItWas) {
  const std::string path = folder / "out.txt";
  std::ofstream(path) << "earlier";
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  OutputFile out;
  std::string error;
  ASSERT_TRUE(OpenOutput(path, out, error)) << error;
  EXPECT_EQ(out.name, path);
  EXPECT_NE(out.temp, path);
  ASSERT_TRUE(WriteOutput(out, "half", 4, error));
  EXPECT_EQ(FileText(path), "earlier") << "nothing shows under the name before the end";
  AbandonOutput(out);
  EXPECT_EQ(FileText(path), "earlier");
  EXPECT_EQ(Entries(folder), 1u) << "the new file is removed";

  ASSERT_TRUE(Write(path, "whole", error)) << error;
  EXPECT_EQ(FileText(path), "whole");
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(Entries(folder), 1u);

  EXPECT_FALSE(Write(folder.path.string(), "x", error));
  EXPECT_EQ(error, "cannot write " + folder.path.string() + ": is a folder, not a file");
  EXPECT_FALSE(Write(folder / "missing/out.txt", "x", error));
  EXPECT_EQ(error, "cannot write " + folder / "missing/out.txt" + ": No such file or directory");
}

// A link leads to the file written, which messages name; the link stays.
// Any name the file system takes can be written, up to its longest: the new
// file's name beside it is made to fit, and only the output is left.
TEST_F(OutputFileTest, NamesUpToTheLongestAreWritten) {
  for (const size_t length : {size_t{245}, size_t{246}, size_t{250}, size_t{255}}) {
    const std::string path = folder / std::string(length, 'n');
    for (const char* text : {"first", "second"}) {
      std::string error;
      ASSERT_TRUE(Write(path, text, error)) << length << ": " << error;
      EXPECT_EQ(FileText(path), text) << length;
      EXPECT_EQ(Entries(folder), 1u) << length;
    }
    fs::remove(path);
  }
}

TEST_F(OutputFileTest, ALinkIsFollowedAndTheFileWrittenNamed) {
  const std::string target = folder / "secret.gif";
  std::ofstream(target) << "earlier";
  ASSERT_EQ(chmod(target.c_str(), 0600), 0);
  fs::create_symlink("secret.gif", folder / "plink.gif");
  std::string error, written;
  ASSERT_TRUE(Write(folder / "plink.gif", "through the link", error, &written)) << error;
  EXPECT_TRUE(fs::is_symlink(folder / "plink.gif"));
  EXPECT_EQ(written, target);
  EXPECT_EQ(FileText(target), "through the link");
  EXPECT_EQ(ModeOf(target), 0600u) << "a mode-0600 file stays 0600";

  // A link to nothing makes the file it names, and names that file.
  fs::create_symlink("new.png", folder / "dangling.png");
  ASSERT_TRUE(Write(folder / "dangling.png", "new", error, &written)) << error;
  EXPECT_EQ(written, folder.path.string() + "/new.png");
  EXPECT_EQ(FileText(folder / "new.png"), "new");

  // ... except in a folder anyone may write to that keeps others' files.
  const std::string shared = folder / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  fs::create_symlink(folder / "victim", shared + "/trap.png");
  EXPECT_FALSE(Write(shared + "/trap.png", "x", error));
  EXPECT_NE(error.find("trap.png: a link to a file that does not exist"), std::string::npos)
      << error;
  EXPECT_FALSE(fs::exists(folder / "victim"));
}

TEST_F(OutputFileTest, APipeIsWrittenInPlaceAndOneWithoutAReaderRefused) {
  const std::string pipe = folder / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::string error;
  EXPECT_FALSE(Write(pipe, "nobody", error));
  EXPECT_EQ(error, "cannot write " + pipe + ": no reader on the pipe");

  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(Write(pipe, "into the pipe", error)) << error;
  char bytes[32] = {};
  const ssize_t count = read(reader, bytes, sizeof bytes);
  close(reader);
  EXPECT_EQ(std::string(bytes, count > 0 ? static_cast<size_t>(count) : 0), "into the pipe");
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(Entries(folder), 1u);
}

// A device node stays whatever fails: a full disk's node (as /dev/full)
// through every writer, PNG and GIF included.
TEST_F(OutputFileTest, ADeviceNodeIsWrittenInPlaceAndSurvivesAFailedWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "device nodes are made as root only";
  const std::string full = folder / "full";
  const std::string null = folder / "null";
  ASSERT_EQ(mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
  ASSERT_EQ(mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  std::string error;
  EXPECT_TRUE(Write(null, "gone", error)) << error;
  EXPECT_FALSE(Write(full, "nowhere", error));
  EXPECT_EQ(error, "cannot write " + full + ": No space left on device");

  const uint8_t rgb[2 * 2 * 3] = {};
  EXPECT_FALSE(WritePngRgb(full, 2, 2, rgb, error));
  EXPECT_EQ(error, "cannot write " + full + ": No space left on device");
  const uint8_t palette[768] = {};
  EXPECT_FALSE(WritePngIndexed(full, 2, 2, rgb, palette, error));
  GifFile gif;
  std::vector<uint8_t> greys(768);
  if (OpenGif(gif, full, 2, 2, greys, error)) {
    GifPicture picture{2, 2, std::vector<uint8_t>(4), greys};
    if (PutGifFrame(gif, picture, 2, error)) {
      EXPECT_FALSE(CloseGif(gif, error));
    }
  }
  EXPECT_EQ(error, "cannot write " + full + ": No space left on device");

  struct stat info {};
  ASSERT_EQ(stat(full.c_str(), &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the node is still there";
  EXPECT_EQ(Entries(folder), 2u);
}

// Standard output by any of its names goes through descriptor 1, so that
// a shell's >> appends.
TEST_F(OutputFileTest, StandardOutputIsWrittenThroughDescriptorOne) {
  const std::string log = folder / "log.txt";
  std::ofstream(log) << "before\n";
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int appending = open(log.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(appending, 0);
  dup2(appending, STDOUT_FILENO);
  close(appending);
  std::string error, written;
  bool wrote = true;
  for (const std::string& name :
       {std::string("-"), std::string("/dev/stdout"), std::string("/dev/fd/1"), log}) {
    wrote = Write(name, name + "\n", error, &written) && wrote;
  }
  dup2(saved, STDOUT_FILENO);
  close(saved);
  EXPECT_TRUE(wrote) << error;
  EXPECT_EQ(written, "standard output");
  EXPECT_EQ(FileText(log), "before\n-\n/dev/stdout\n/dev/fd/1\n" + log + "\n");
  EXPECT_EQ(Entries(folder), 1u);
}

// A tool that a stop signal ends leaves no new file beside its output, and
// ends as the signal does; a file size limit fails a write with words.
TEST_F(OutputFileTest, AStopSignalRemovesTheNewFilesAndAFileSizeLimitIsAnError) {
  const std::string path = folder / "out.png";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CatchStopSignals(true);
    OutputFile out;
    std::string error;
    if (!OpenOutput(path, out, error) || !WriteOutput(out, "half", 4, error)) _exit(1);
    raise(SIGTERM);
    _exit(2);  // not reached: the signal ends the program
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(Entries(folder), 0u) << "the new file is removed, and nothing made under its name";

  const pid_t limited = fork();
  ASSERT_GE(limited, 0);
  if (limited == 0) {
    CatchStopSignals(true);
    rlimit small{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &small);
    std::string error;
    const std::string bytes(5000, 'x');
    const bool refused =
        !Write(path, bytes, error) && error == "cannot write " + path + ": File too large";
    _exit(refused ? 0 : 1);
  }
  ASSERT_EQ(waitpid(limited, &status, 0), limited);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Entries(folder), 0u);
}

}  // namespace
