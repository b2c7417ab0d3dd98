#include "host/process/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/files/stop_signals.h"

namespace velmira::host {

ChildProcess::~ChildProcess() {
  if (pid_ > 0) Stop();
}

bool ChildProcess::Start(const std::vector<std::string>& words, const ChildOptions& options,
                         std::string& why) {
  std::vector<std::string> copy = words;
  std::vector<char*> argv;
  for (std::string& word : copy) argv.push_back(word.data());
  argv.push_back(nullptr);
  // The child says through this pipe why exec failed; a successful exec
  // closes it unwritten.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    why = std::strerror(errno);
    return false;
  }
  const pid_t child = fork();
  if (child < 0) {
    why = std::strerror(errno);
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (child == 0) {
    if (options.quiet) {
      const int nothing = open("/dev/null", O_RDWR);
      if (nothing >= 0) {
        dup2(nothing, STDIN_FILENO);
        dup2(nothing, STDOUT_FILENO);
      }
    }
    if (options.keepFd >= 0) fcntl(options.keepFd, F_SETFD, 0);
    int code = 0;
    if (!options.folder.empty() && chdir(options.folder.c_str()) != 0) {
      code = errno;
    } else {
      execvp(argv[0], argv.data());
      code = errno;
    }
    if (write(report[1], &code, sizeof code) < 0) {
      // The parent then sees the child end with 127 alone.
    }
    _exit(127);
  }
  close(report[1]);
  pid_ = child;
  NoteChild(child);
  int code = 0;
  ssize_t got;
  while ((got = read(report[0], &code, sizeof code)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (got == static_cast<ssize_t>(sizeof code)) {
    Wait();
    why = std::strerror(code);
    return false;
  }
  return true;
}

ChildEnd ChildProcess::Wait() {
  ChildEnd end;
  if (pid_ <= 0) return end;
  int status = 0;
  pid_t got;
  while ((got = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  ForgetChild(pid_);
  pid_ = -1;
  if (got < 0) {
    end.code = 127;
  } else if (WIFSIGNALED(status)) {
    end.signal = WTERMSIG(status);
  } else if (WIFEXITED(status)) {
    end.code = WEXITSTATUS(status);
  }
  return end;
}

ChildEnd ChildProcess::Stop() {
  if (pid_ > 0) kill(pid_, SIGTERM);
  return Wait();
}

}  // namespace velmira::host
