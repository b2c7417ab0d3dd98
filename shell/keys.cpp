/*
 * Drains the waiting key bytes so that the newest one counts.
 */
#include "shell/keys.h"

#include "platform/keyboard.h"

namespace velmira::shell {

using namespace velmira::platform;

uint8_t ReadLastKeyByte(uint8_t key) {
  while (KeyWaiting()) key = ReadKeyByte();
  return key;
}

}  // namespace velmira::shell
