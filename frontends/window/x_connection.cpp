#include "frontends/window/x_connection.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

namespace velmira::window {

namespace {

Display* XDisplayOf(void* display) {
  return static_cast<Display*>(display);
}

}  // namespace

void XConnection::Open(SDL_Window* window) {
  SDL_SysWMinfo system;
  SDL_VERSION(&system.version);
  if (SDL_GetWindowWMInfo(window, &system) && system.subsystem == SDL_SYSWM_X11) {
    display_ = system.info.x11.display;
  }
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
