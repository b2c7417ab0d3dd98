#include "frontends/window/x_connection.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <unistd.h>

#include <cstdio>

#include "host/files/output_file.h"
#include "host/text/translation.h"

namespace velmira::window {

namespace {

Display* XDisplayOf(void* display) {
  return static_cast<Display*>(display);
}

std::function<void()> onLoss;

// Xlib ends the process once this returns: it must not return.
int OnLostConnection(Display*) {
  // Said first: should saving fail in turn, the reason is told already.
  std::fprintf(stderr, "velmira: %s\n",
               host::Tr("the connection to the display was lost; the reader ends as when its "
                        "window is closed"));
  if (onLoss) onLoss();
  host::RemoveTemporaryFiles();
  std::fflush(nullptr);
  // Not exit(): the libraries' own clean-up would talk to the lost server.
  _exit(0);
}

}  // namespace

void XConnection::EndRunOnLoss(std::function<void()> lost) const {
  if (display_ == nullptr) return;
  onLoss = std::move(lost);
  XSetIOErrorHandler(OnLostConnection);
}

void XConnection::Open(SDL_Window* window) {
  SDL_SysWMinfo system;
  SDL_VERSION(&system.version);
  if (SDL_GetWindowWMInfo(window, &system) && system.subsystem == SDL_SYSWM_X11) {
    display_ = system.info.x11.display;
  }
}

void XConnection::Close() {
  display_ = nullptr;
  onLoss = nullptr;  // what it saved is gone with the window
}

bool XConnection::EventsQueued() const {
  return display_ != nullptr && QLength(XDisplayOf(display_)) > 0;
}

int XConnection::EventsFd() const {
  if (display_ == nullptr || QLength(XDisplayOf(display_)) > 0) return -1;
  return ConnectionNumber(XDisplayOf(display_));
}

bool XConnection::WindowManagerRunning() const {
  if (display_ == nullptr) return true;
  Display* display = XDisplayOf(display_);
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const int got = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                     XA_WINDOW, &type, &format, &items, &after, &data);
  if (data != nullptr) XFree(data);
  return got == Success && items == 1;
}

}  // namespace velmira::window
