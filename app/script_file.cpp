#include "app/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/files/stop_signals.h"
#include "host/text/format.h"
#include "host/text/translation.h"

namespace velmira::app {

using namespace velmira::platform;
using namespace velmira::host;
using namespace velmira::headless;

ScriptFile::~ScriptFile() {
  if (ownsFd_) close(fd_);
}

bool ScriptFile::Open(const std::string& file, std::string& error) {
  if (file == "-") {
    fd_ = STDIN_FILENO;
  } else {
    // A pipe by name waits for its writer, as any reader of it would.
    do {
      fd_ = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR && StopSignal() == 0);
    if (fd_ < 0) {
      error = std::strerror(errno);
      return false;
    }
    ownsFd_ = true;
  }
  struct stat info {};
  if (fstat(fd_, &info) != 0) {
    error = std::strerror(errno);
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    error = host::Tr("is a folder, not a file");
    return false;
  }
  streamed_ = !S_ISREG(info.st_mode);
  size_ = static_cast<uint64_t>(info.st_size);
  return true;
}

bool ScriptFile::Read(Script& script, ScriptError& error) {
  if (size_ > kLargestScriptFile) {
    error = {0, host::Format(host::Tr("%llu bytes; a script file may hold 16 MiB at most"),
                             static_cast<unsigned long long>(size_))};
    return false;
  }
  std::string text;
  char chunk[65536];
  while (true) {
    const ssize_t got = read(fd_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR && StopSignal() == 0) continue;
    if (got < 0) {
      error = {0, host::Format(host::Tr("cannot read: %s"), std::strerror(errno))};
      return false;
    }
    if (got == 0) break;
    text.append(chunk, static_cast<size_t>(got));
    // A file that grows as it is read.
    if (text.size() > kLargestScriptFile) {
      error = {0, host::Tr("more than 16 MiB; a script file may hold 16 MiB at most")};
      return false;
    }
  }
  return ParseScript(text, script, error, parser_);
}

bool ScriptFile::NextLine(std::string& line, ScriptError& error) {
  while (true) {
    const size_t end = buffer_.find('\n');
    if (end != std::string::npos) {
      line.assign(buffer_, 0, end);
      buffer_.erase(0, end + 1);
      return true;
    }
    // Never more than a line's worth is kept: a longer one is refused. A
    // byte-order mark before the first line is no part of it (the parser
    // drops it), so that line may be that much longer here.
    const size_t longest =
        kLongestScriptLine +
        (parser_.LineNumber() == 0 && buffer_.starts_with("\xEF\xBB\xBF") ? 3 : 0);
    if (buffer_.size() > longest) {
      line = buffer_;
      return true;
    }
    if (ended_) {
      if (buffer_.empty()) return false;
      line.swap(buffer_);
      buffer_.clear();
      return true;
    }
    char chunk[kLongestScriptLine + 4];
    const ssize_t got = read(fd_, chunk, longest + 1 - buffer_.size());
    if (got < 0 && errno == EINTR && StopSignal() == 0) continue;
    if (got < 0 && errno == EINTR) return false;
    if (got < 0) {
      error = {parser_.LineNumber() + 1,
               host::Format(host::Tr("cannot read: %s"), std::strerror(errno))};
      return false;
    }
    if (got == 0) ended_ = true;
    buffer_.append(chunk, static_cast<size_t>(got));
  }
}

bool ScriptFile::Next(ScriptStep& step, ScriptError& error) {
  std::string line;
  while (NextLine(line, error)) {
    bool isStep = false;
    if (!parser_.Parse(line, isStep, step, error)) {
      ended_ = true;
      return false;
    }
    if (isStep) return true;
  }
  return false;
}

}  // namespace velmira::app
