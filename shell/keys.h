// The key bytes the shell acts on. Each is compared with the last byte read,
// so an arrow (0, then its scan code) and the character of the same code act
// alike: "H" as up, "P" as down, "K" as left, "M" as right, Ctrl+M as Enter.
#pragma once

#include <cstdint>

namespace velmira::shell {

constexpr uint8_t kKeyUp = 72;
constexpr uint8_t kKeyDown = 80;
constexpr uint8_t kKeyLeft = 75;
constexpr uint8_t kKeyRight = 77;
constexpr uint8_t kKeyEnter = 13;
constexpr uint8_t kKeyEscape = 27;

// Reads every byte that is waiting and returns the last one; returns key
// unchanged when nothing waits.
uint8_t ReadLastKeyByte(uint8_t key);

}  // namespace velmira::shell
