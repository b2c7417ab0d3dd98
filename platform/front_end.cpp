#include "platform/front_end.h"

namespace {
FrontEnd attachedFrontEnd;
}  // namespace

void AttachFrontEnd(const FrontEnd& frontEnd) {
  attachedFrontEnd = frontEnd;
}

void DetachFrontEnd() {
  attachedFrontEnd = FrontEnd{};
}

void NotifyStart() {
  if (attachedFrontEnd.start != nullptr) attachedFrontEnd.start();
}

void NotifyRefresh() {
  if (attachedFrontEnd.refresh != nullptr) attachedFrontEnd.refresh();
}

void NotifyKeyInput() {
  if (attachedFrontEnd.keyInput != nullptr) attachedFrontEnd.keyInput();
}

void NotifyKeyboardCheck(bool keyWaiting) {
  if (attachedFrontEnd.keyboardCheck != nullptr) attachedFrontEnd.keyboardCheck(keyWaiting);
}

void NotifyFileOpened(int handle, const char* path) {
  if (attachedFrontEnd.fileOpened != nullptr) attachedFrontEnd.fileOpened(handle, path);
}

void NotifyFileClosed(int handle) {
  if (attachedFrontEnd.fileClosed != nullptr) attachedFrontEnd.fileClosed(handle);
}
