/*
 * Passes machine events to one attached front end through a single non-owning pointer, and drops
 * them while it is null. Each hook runs synchronously inside the call that raised the event, so an
 * exception it throws unwinds through that caller.
 */
#include "platform/front_end.h"

namespace velmira::platform {

namespace {
// The machine's one link to the front end; the front end's state is its own.
FrontEnd* attachedFrontEnd = nullptr;
}  // namespace

void AttachFrontEnd(FrontEnd& frontEnd) {
  // Attaching a second front end replaces the first without calling any of its hooks.
  attachedFrontEnd = &frontEnd;
}

void DetachFrontEnd() {
  attachedFrontEnd = nullptr;
}

void NotifyStart() {
  if (attachedFrontEnd != nullptr) attachedFrontEnd->Start();
}

void NotifyRefresh() {
  if (attachedFrontEnd != nullptr) attachedFrontEnd->Refresh();
}

void NotifyKeyInput() {
  if (attachedFrontEnd != nullptr) attachedFrontEnd->KeyInput();
}

void NotifyKeyboardCheck(bool keyWaiting) {
  if (attachedFrontEnd != nullptr) attachedFrontEnd->KeyboardCheck(keyWaiting);
}

void NotifyFileOpened(int handle, const char* path) {
  if (attachedFrontEnd != nullptr) attachedFrontEnd->FileOpened(handle, path);
}

void NotifyFileClosed(int handle) {
  if (attachedFrontEnd != nullptr) attachedFrontEnd->FileClosed(handle);
}

void NotifyPlaceChanged(const ProgramPlace& place) {
  if (attachedFrontEnd != nullptr) attachedFrontEnd->PlaceChanged(place);
}

}  // namespace velmira::platform
