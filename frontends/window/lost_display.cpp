#include "frontends/window/lost_display.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

#include "host/files/output_file.h"
#include "host/text/translation.h"

namespace velmira::window {

namespace {

std::function<void()> saveOnLoss;

// Xlib ends the process once this returns: it must not return.
int OnLostDisplay(Display*) {
  // Said first: should saving fail in turn, the reason is already told.
  std::fprintf(stderr, "velmira: %s\n",
               host::Tr("the connection to the display was lost; the reader ends as when its "
                        "window is closed"));
  if (saveOnLoss) saveOnLoss();
  host::RemoveTemporaryFiles();
  std::fflush(nullptr);
  // No exit(): the libraries' own clean-up would talk to the lost display.
  _exit(0);
}

}  // namespace

void EndRunOnLostDisplay(_XDisplay* display, std::function<void()> save) {
  if (display == nullptr) return;
  saveOnLoss = std::move(save);
  XSetIOErrorHandler(OnLostDisplay);
}

}  // namespace velmira::window
