// What a front end (window, headless script, web page) gives the machine to
// follow the running program: an object whose hooks the devices call. This
// header is a leaf: the clock and the keyboard call out through it, and the
// front end is never called by name. Any hook may throw ProgramEnded
// (console.h) to stop the run. A front end keeps all its state in its object,
// so that two of them can live in one process (one attached at a time).
#pragma once

#include "platform/program_place.h"

namespace velmira::platform {

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // Once, after the machine's reset and before the program's first step.
  virtual void Start() {}
  // At the start of every emulated frame's vertical retrace.
  virtual void Refresh() {}
  // As the program checks the keyboard, before the buffer is looked at: the
  // front end may report the keys the host has seen meanwhile.
  virtual void KeyInput() {}
  // After every keyboard check, with what it found.
  virtual void KeyboardCheck(bool /*keyWaiting*/) {}
  // After the program opened a file: its handle and the host path it reads.
  virtual void FileOpened(int /*handle*/, const char* /*path*/) {}
  // After the program closed the file with handle.
  virtual void FileClosed(int /*handle*/) {}
  // After the program drew a screen, or changed the one shown: where it is
  // now (program_place.h).
  virtual void PlaceChanged(const ProgramPlace& /*place*/) {}
};

// frontEnd is the one in use until DetachFrontEnd (or the next machine
// reset); it must outlive that.
void AttachFrontEnd(FrontEnd& frontEnd);
void DetachFrontEnd();

// Called by the machine's devices; nothing happens with no front end attached.
void NotifyStart();
void NotifyRefresh();
void NotifyKeyInput();
void NotifyKeyboardCheck(bool keyWaiting);
void NotifyFileOpened(int handle, const char* path);
void NotifyFileClosed(int handle);
void NotifyPlaceChanged(const ProgramPlace& place);

}  // namespace velmira::platform
