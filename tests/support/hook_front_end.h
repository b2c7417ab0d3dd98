// A front end for tests that sets only the hooks it needs, as functions:
// HookFrontEnd frontEnd; frontEnd.refresh = [] { ... }; AttachFrontEnd(frontEnd);
#pragma once

#include <functional>

#include "platform/front_end.h"

// Each override forwards its arguments to the matching hook and does nothing if that hook is
// unset. The test before each call matters because calling an empty std::function throws
// std::bad_function_call.
struct HookFrontEnd : velmira::platform::FrontEnd {
  std::function<void()> start;
  std::function<void()> refresh;
  std::function<void()> keyInput;
  std::function<void(bool)> keyboardCheck;
  // The hook receives the bare path pointer, so one that keeps the name beyond the call should
  // copy the text.
  std::function<void(int, const char*)> fileOpened;
  std::function<void(int)> fileClosed;
  std::function<void(const velmira::platform::ProgramPlace&)> placeChanged;

  void Start() override {
    if (start) start();
  }
  void Refresh() override {
    if (refresh) refresh();
  }
  void KeyInput() override {
    if (keyInput) keyInput();
  }
  void KeyboardCheck(bool keyWaiting) override {
    if (keyboardCheck) keyboardCheck(keyWaiting);
  }
  void FileOpened(int handle, const char* path) override {
    if (fileOpened) fileOpened(handle, path);
  }
  void FileClosed(int handle) override {
    if (fileClosed) fileClosed(handle);
  }
  void PlaceChanged(const velmira::platform::ProgramPlace& place) override {
    if (placeChanged) placeChanged(place);
  }
};
