// A program run as a child process (velmira under the tools): started with
// its words, waited for, and ended with the parent on a stop signal.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velmira::host {

struct ChildOptions {
  std::filesystem::path folder;  // its working folder; empty for the parent's
  bool quiet = false;            // standard input and output on /dev/null
  int keepFd = -1;               // a descriptor it keeps across exec, or -1
};

// How a child ended: its exit code, or the signal that ended it.
struct ChildEnd {
  int code = 0;
  int signal = 0;
  // As a shell gives it: the code, or 128 + the signal.
  int Status() const { return signal != 0 ? 128 + signal : code; }
};

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // A child still running is ended (SIGTERM) and waited for.
  ~ChildProcess();

  // Runs words[0] (looked up on PATH when it has no '/'). False with why
  // when it cannot be started or run, the reason as the system gives it.
  bool Start(const std::vector<std::string>& words, const ChildOptions& options, std::string& why);
  // Waits for it to end; a signal that interrupts the wait does not.
  ChildEnd Wait();
  // Ends it (SIGTERM) and waits.
  ChildEnd Stop();
  bool Running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

}  // namespace velmira::host
