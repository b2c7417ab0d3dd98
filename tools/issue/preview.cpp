#include "tools/issue/preview.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <map>
#include <utility>

#include "formats/issue_ini.h"
#include "formats/reading.h"
#include "host/files/line_reader.h"
#include "host/files/stop_signals.h"
#include "host/process/child_process.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "tools/lib/tool_files.h"
#include "tools/lib/tool_status.h"

namespace velmira::tools {

using velmira::host::Format;
using velmira::host::Joined;
using velmira::host::Tr;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Editors save in several steps (a temporary file renamed over the old one,
// a backup made and removed); the build waits for the folder to be quiet
// this long.
constexpr auto kQuiet = std::chrono::milliseconds(40);
// How often the poll looks at the sources, and the longest wait for anything.
constexpr auto kPollPeriod = std::chrono::milliseconds(250);
// The folders whose files a build reads.
const char* const kWatchedFolders[] = {"", "art", "articles"};

int Milliseconds(Clock::duration duration) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
}

// Names an editor or a build leaves beside the sources, which no build reads:
// hidden files (swap files, a build's new folder), backups, vim's test file.
bool IgnoredName(const std::string& name) {
  return name.empty() || name.front() == '.' || name.back() == '~' || name == "4913" ||
         name.ends_with(".swp") || name.ends_with(".swx") || name.ends_with(".tmp");
}

// What changed in the sources: inotify's events, or a look at every file's
// time and size each poll period where inotify is not to be had.
class SourceWatch {
 public:
  SourceWatch(fs::path source, bool poll) : source_(std::move(source)) {
    if (!poll) fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0 && !poll) why_ = std::strerror(errno);
    if (fd_ >= 0) {
      for (const char* folder : kWatchedFolders) Watch(folder);
    } else {
      snapshot_ = Snapshot();
    }
  }
  ~SourceWatch() {
    if (fd_ >= 0) close(fd_);
  }
  SourceWatch(const SourceWatch&) = delete;
  SourceWatch& operator=(const SourceWatch&) = delete;

  bool Polling() const { return fd_ < 0; }
  // Why inotify could not be had, when it was asked for.
  const std::string& Why() const { return why_; }
  int Fd() const { return fd_; }

  // True when something a build reads may have changed.
  bool Changed() {
    if (fd_ < 0) {
      auto now = Snapshot();
      const bool changed = now != snapshot_;
      snapshot_ = std::move(now);
      return changed;
    }
    bool changed = false;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        const std::string name = event->len > 0 ? event->name : "";
        const auto folder = folders_.find(event->wd);
        if (folder == folders_.end()) continue;
        // art/ or articles/ made (or put back) after the start is watched too.
        if ((event->mask & IN_ISDIR) && folder->second.empty()) {
          Watch(name);
          changed = true;
          continue;
        }
        if (!IgnoredName(name) || (event->mask & IN_Q_OVERFLOW)) changed = true;
      }
    }
    return changed;
  }

 private:
  void Watch(const std::string& folder) {
    bool known = false;
    for (const char* name : kWatchedFolders) known = known || folder == name;
    if (!known) return;
    const int wd = inotify_add_watch(
        fd_, (source_ / folder).c_str(),
        IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ONLYDIR);
    if (wd >= 0) folders_[wd] = folder;
  }

  std::map<std::string, std::pair<int64_t, uintmax_t>> Snapshot() const {
    std::map<std::string, std::pair<int64_t, uintmax_t>> files;
    for (const char* folder : kWatchedFolders) {
      std::error_code failure;
      for (fs::directory_iterator it(source_ / folder, failure), end; !failure && it != end;
           it.increment(failure)) {
        const std::string name = it->path().filename().string();
        if (IgnoredName(name) || !it->is_regular_file(failure)) continue;
        const auto time = it->last_write_time(failure).time_since_epoch().count();
        files[it->path().string()] = {static_cast<int64_t>(time), it->file_size(failure)};
      }
    }
    return files;
  }

  fs::path source_;
  int fd_ = -1;
  std::map<int, std::string> folders_;  // watch descriptor to folder under source_
  std::map<std::string, std::pair<int64_t, uintmax_t>> snapshot_;
  std::string why_;
};

// The preview's own folder, removed however the preview ends.
class PreviewFolder {
 public:
  bool Make(std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        (fs::path(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") / "velmira-preview-XXXXXX")
            .string();
    if (mkdtemp(pattern.data()) == nullptr) {
      error = Format(Tr("cannot make a folder for the preview's builds in %s (%s)"),
                     fs::path(pattern).parent_path().c_str(), std::strerror(errno));
      return false;
    }
    path_ = pattern;
    return true;
  }
  ~PreviewFolder() {
    std::error_code failure;
    if (!path_.empty()) fs::remove_all(path_, failure);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// velmira running on the issue with --follow, its end of a socket pair as
// the descriptor.
class Reader {
 public:
  bool Start(const PreviewRequest& request, const fs::path& issue, std::string& error) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
      error = Format(Tr("cannot talk to velmira (%s)"), std::strerror(errno));
      return false;
    }
    std::vector<std::string> words = {request.velmira.string(), "--follow",
                                      std::to_string(ends[1])};
    words.insert(words.end(), request.velmiraOptions.begin(), request.velmiraOptions.end());
    words.push_back("--");
    words.push_back(issue.string());
    // The child's end stays open across exec; the preview's own does not.
    std::string why;
    const bool started = child_.Start(words, host::ChildOptions{{}, false, ends[1]}, why);
    close(ends[1]);
    if (!started) {
      close(ends[0]);
      error = Format(Tr("cannot run %s (%s)"), words[0].c_str(), why.c_str());
      return false;
    }
    fd_ = ends[0];
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    return true;
  }
  ~Reader() {
    if (fd_ >= 0) close(fd_);
  }
  Reader() = default;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  int Fd() const { return fd_; }

  void Say(const std::string& line) {
    const std::string text = line + "\n";
    if (fd_ >= 0) send(fd_, text.data(), text.size(), MSG_NOSIGNAL);
  }

  // The lines velmira said; false once it has closed its end (it ended).
  bool Heard(std::vector<std::string>& lines) { return reader_.Read(fd_, lines); }

  // velmira's exit status as a shell gives it.
  int Wait() { return child_.Wait().Status(); }

 private:
  // Declared first, so that it ends (stopped and waited for) after the
  // socket is closed.
  host::ChildProcess child_;
  int fd_ = -1;
  host::LineReader reader_;
};

// What the reader shows of a build: the eleven files, and issue.ini's words.
std::string BuildDigest(const fs::path& issue) {
  std::vector<uint8_t> ini;
  std::string unread;
  ReadWholeFile((issue / formats::kIssueIniName).string(), ini, unread);
  return formats::IssueContentDigest(issue.string()) + std::string(ini.begin(), ini.end());
}

}  // namespace

int RunPreview(const PreviewRequest& request, const PreviewBuild& build) {
  // A stop signal ends velmira and removes the preview's folder.
  host::CatchStopSignals(false);
  std::error_code failure;
  if (!fs::is_directory(request.source, failure)) {
    std::cerr << "velmira-issue: " << request.source.string() << ": "
              << (fs::exists(request.source, failure) ? Tr("is a file, not a folder")
                                                      : Tr("no such folder"))
              << "\n";
    return kToolBadInput;
  }
  if (!fs::is_directory(request.source / "articles", failure)) {
    std::cerr << "velmira-issue: " << request.source.string() << ": "
              << Tr("no articles/ folder: not the sources of an issue (velmira-issue new makes "
                    "them)")
              << "\n";
    return kToolBadInput;
  }
  PreviewFolder folder;
  std::string error;
  if (!folder.Make(error)) {
    std::cerr << "velmira-issue: " << error << "\n";
    return kToolBadInput;
  }
  const fs::path issue = folder.Path() / "issue";
  // Watched before the first build, so that a save during it is seen.
  SourceWatch watch(request.source, request.poll);
  std::vector<std::string> errors;
  if (!build(issue, errors)) {
    // A stop signal that came while the build waited on a source ends it.
    if (host::StopSignal() != 0) return 128 + host::StopSignal();
    std::cerr << "velmira-issue: " << Tr("the preview starts once the sources build") << "\n";
    return kToolBadInput;
  }
  if (!watch.Why().empty()) {
    std::cerr << "velmira-issue: "
              << Format(Tr("inotify is not available (%s); looking for changes every 250 ms"),
                        watch.Why().c_str())
              << "\n";
  }
  std::string digest = BuildDigest(issue);
  Reader reader;
  if (!reader.Start(request, issue, error)) {
    std::cerr << "velmira-issue: " << error << "\n";
    return kToolBadInput;
  }
  // The two lines of progress stay in English: scripts wait for them.
  std::cout << request.source.string() << ": previewing; each save rebuilds it, closing the "
            << "window ends" << std::endl;

  // The first and last change not built yet, when there is one; a new build
  // sent to the window, the change it is for.
  bool changes = false;
  Clock::time_point firstChange{};
  Clock::time_point lastChange{};
  bool awaitingPicture = false;
  Clock::time_point changeShown{};
  bool problemsShown = false;
  Clock::time_point nextLook = Clock::now() + kPollPeriod;
  for (;;) {
    if (host::StopSignal() != 0) return 128 + host::StopSignal();
    const Clock::time_point now = Clock::now();
    if (changes && now - lastChange >= kQuiet) {
      changes = false;
      errors.clear();
      if (build(issue, errors)) {
        const std::string built = BuildDigest(issue);
        if (built != digest) {
          digest = built;
          reader.Say(Joined({"issue ", issue.string()}));
          awaitingPicture = true;
          changeShown = firstChange;
        } else if (problemsShown) {
          reader.Say("clear");
        }
        problemsShown = false;
      } else {
        reader.Say("clear");
        for (std::string line : errors) {
          std::replace(line.begin(), line.end(), '\n', ' ');  // a message a line
          reader.Say("problem " + line);
        }
        problemsShown = true;
      }
      continue;
    }
    // Until the folder is quiet, the next poll or the next look at a stop signal.
    Clock::duration wait = kPollPeriod;
    if (changes) wait = std::min(wait, lastChange + kQuiet - now);
    if (watch.Polling()) wait = std::min(wait, nextLook - now);
    pollfd inputs[2] = {{reader.Fd(), POLLIN, 0}, {watch.Fd(), POLLIN, 0}};
    const int ready =
        poll(inputs, watch.Polling() ? 1 : 2, std::max(0, Milliseconds(wait) + (wait.count() > 0)));
    if (ready < 0 && errno != EINTR) {
      std::cerr << "velmira-issue: " << std::strerror(errno) << "\n";
      return kToolBadInput;
    }
    if (inputs[0].revents != 0) {
      std::vector<std::string> lines;
      const bool open = reader.Heard(lines);
      for (const std::string& line : lines) {
        if (line != "shown" || !awaitingPicture) continue;
        std::cout << request.source.string() << ": rebuilt and shown "
                  << Milliseconds(Clock::now() - changeShown) << " ms after the change"
                  << std::endl;
        awaitingPicture = false;
      }
      if (!open) return reader.Wait();
    }
    bool changed = false;
    if (watch.Polling()) {
      if (Clock::now() >= nextLook) {
        changed = watch.Changed();
        nextLook = Clock::now() + kPollPeriod;
      }
    } else if (inputs[1].revents != 0) {
      changed = watch.Changed();
    }
    if (changed) {
      lastChange = Clock::now();
      if (!changes) firstChange = lastChange;
      changes = true;
    }
  }
}

}  // namespace velmira::tools
