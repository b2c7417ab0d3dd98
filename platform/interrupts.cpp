/*
 * Keeps one flag for the interrupt state; masking and unmasking each charge emulated time, even
 * when nothing changes, while reset and query cost nothing.
 */
#include "platform/interrupts.h"

#include "platform/clock.h"
#include "platform/testing.h"

namespace velmira::platform {

namespace {
bool interruptsEnabled = true;
}

void DisableInterrupts() {
  interruptsEnabled = false;
  ChargeCost(Cost::InterruptMask);
}

void EnableInterrupts() {
  interruptsEnabled = true;
  ChargeCost(Cost::InterruptMask);
}

bool InterruptsEnabled() {
  return interruptsEnabled;
}

void ResetInterrupts() {
  interruptsEnabled = true;
}

}  // namespace velmira::platform
