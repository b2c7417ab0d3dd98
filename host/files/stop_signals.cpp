#include "host/files/stop_signals.h"

#include <sys/wait.h>

#include <cerrno>
#include <csignal>

#include "host/files/output_file.h"
#include "host/files/replaced_folder.h"

namespace velmira::host {

namespace {

volatile sig_atomic_t stopSignal = 0;
volatile sig_atomic_t endAtOnceOnSignal = 0;
constexpr int kChildSlots = 256;  // a shelf runs an edition per core
volatile sig_atomic_t children[kChildSlots];

void EndNow(int signal) {
  for (int slot = 0; slot < kChildSlots; ++slot) {
    const pid_t child = children[slot];
    if (child <= 0) continue;
    kill(child, SIGTERM);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    children[slot] = 0;
  }
  RemoveTemporaryFiles();
  RemoveNewFolders();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void OnStopSignal(int signal) {
  if (endAtOnceOnSignal || stopSignal != 0) EndNow(signal);
  stopSignal = signal;
}

}  // namespace

void CatchStopSignals(bool endAtOnce) {
  endAtOnceOnSignal = endAtOnce ? 1 : 0;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a read waiting for a line returns
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
  std::signal(SIGXFSZ, SIG_IGN);
  // The reader's output whose reader quits is a write of that step that
  // fails, so that a capture running is still finished and kept.
  if (!endAtOnce) std::signal(SIGPIPE, SIG_IGN);
}

int StopSignal() {
  return stopSignal;
}

void NoteChild(int pid) {
  for (int slot = 0; slot < kChildSlots; ++slot) {
    if (children[slot] != 0) continue;
    children[slot] = pid;
    return;
  }
}

void ForgetChild(int pid) {
  for (int slot = 0; slot < kChildSlots; ++slot) {
    if (children[slot] == pid) children[slot] = 0;
  }
}

}  // namespace velmira::host
