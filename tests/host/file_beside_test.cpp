#include "host/files/file_beside.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// Writes text to path as the tools and the GIF writer do.
bool WriteBeside(const std::string& path, const std::string& text) {
  FileBeside file;
  const int fd = OpenFileBeside(path, file);
  if (fd < 0) return false;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  if (!written) {
    AbandonFileBeside(file);
    return false;
  }
  return FinishFileBeside(file);
}

size_t Entries(const TempFolder& folder) {
  return static_cast<size_t>(
      std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()));
}

TEST(FileBeside, ReplacesAFileWholeAndAbandonedLeavesItAsItWas) {
  TempFolder folder;
  const std::string path = folder / "out.txt";
  std::ofstream(path) << "earlier";
  FileBeside file;
  const int fd = OpenFileBeside(path, file);
  ASSERT_GE(fd, 0);
  EXPECT_NE(file.writeTo, path);
  EXPECT_EQ(file.finalName, path);
  ASSERT_EQ(write(fd, "half", 4), 4);
  close(fd);
  EXPECT_EQ(FileText(path), "earlier") << "nothing shows under the name before the end";
  AbandonFileBeside(file);
  EXPECT_EQ(FileText(path), "earlier");
  EXPECT_EQ(Entries(folder), 1u) << "the new file is removed";

  ASSERT_TRUE(WriteBeside(path, "whole"));
  EXPECT_EQ(FileText(path), "whole");
  EXPECT_EQ(Entries(folder), 1u);

  FileBeside none;
  EXPECT_EQ(OpenFileBeside(folder.path.string(), none), -1) << "a folder is not replaced";
  EXPECT_EQ(errno, EISDIR);
}

// The output named through a link, or a pipe (as /dev/stdout may be), is
// written where it leads; the link or pipe itself stays.
TEST(FileBeside, ALinkIsFollowedAndAPipeWrittenInPlace) {
  TempFolder folder;
  const std::string target = folder / "target.txt";
  const std::string link = folder / "link.txt";
  std::ofstream(target) << "earlier";
  fs::create_symlink(target, link);
  ASSERT_TRUE(WriteBeside(link, "through the link"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(FileText(target), "through the link");
  EXPECT_EQ(Entries(folder), 2u);

  const std::string pipe = folder / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const bool written = WriteBeside(pipe, "into the pipe");
  char bytes[32] = {};
  const ssize_t count = read(reader, bytes, sizeof bytes);
  close(reader);
  EXPECT_TRUE(written);
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(std::string(bytes, count > 0 ? static_cast<size_t>(count) : 0), "into the pipe");
  EXPECT_EQ(Entries(folder), 3u);
}

}  // namespace
