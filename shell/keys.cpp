#include "shell/keys.h"

#include "platform/keyboard.h"

uint8_t ReadLastKeyByte(uint8_t key) {
  while (KeyWaiting()) key = ReadKeyByte();
  return key;
}
