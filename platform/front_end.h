// The hooks a front end (window, headless script, web page) gives the machine
// to follow the running program. This header is a leaf: the clock and the
// keyboard call out through it, and the front end is never called by name.
// Any hook may throw ProgramEnded (console.h) to stop the run.
#pragma once

struct FrontEnd {
  // Once, after the machine's reset and before the program's first step.
  void (*start)() = nullptr;
  // At the start of every emulated frame's vertical retrace.
  void (*refresh)() = nullptr;
  // As the program checks the keyboard, before the buffer is looked at: the
  // front end may report the keys the host has seen meanwhile.
  void (*keyInput)() = nullptr;
  // After every keyboard check, with what it found.
  void (*keyboardCheck)(bool keyWaiting) = nullptr;
  // After the program opened a file: its handle and the host path it reads.
  void (*fileOpened)(int handle, const char* path) = nullptr;
  // After the program closed the file with handle.
  void (*fileClosed)(int handle) = nullptr;
};

// The hooks in use until DetachFrontEnd (or the next machine reset).
void AttachFrontEnd(const FrontEnd& frontEnd);
void DetachFrontEnd();

// Called by the machine's devices; a hook not given is skipped.
void NotifyStart();
void NotifyRefresh();
void NotifyKeyInput();
void NotifyKeyboardCheck(bool keyWaiting);
void NotifyFileOpened(int handle, const char* path);
void NotifyFileClosed(int handle);
