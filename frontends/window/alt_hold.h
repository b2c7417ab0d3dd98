// The window's own keys leave nothing behind in the magazine, their Alt
// included: an Alt press goes to the emulated keyboard only once a key of the
// magazine is pressed while it is held, so the Alt of Alt+Enter or Alt+F4
// never reaches it. Alt pressed and released alone gives a DOS program no
// byte either, so nothing is lost by holding it back. No SDL here.
#pragma once

#include <utility>
#include <vector>

#include "platform/keyboard.h"

namespace velmira::window {

struct KeyMove {
  platform::ScanCode key = 0;
  bool down = false;
  bool operator==(const KeyMove&) const = default;
};

class AltHold {
 public:
  // A key of the magazine went down or up on the host: what goes to the
  // emulated keyboard for it, in order.
  std::vector<KeyMove> Pass(platform::ScanCode key, bool down) {
    if (IsAlt(key)) {
      if (down && held_ == 0) {
        held_ = key;
        return {};
      }
      if (!down && held_ == key) {  // never passed on
        held_ = 0;
        return {};
      }
      return {{key, down}};
    }
    if (down && held_ != 0) {
      const platform::ScanCode alt = std::exchange(held_, 0);
      return {{alt, true}, {key, true}};
    }
    return {{key, down}};
  }
  // The window lost the keyboard: no release of a held Alt will come.
  void Lost() { held_ = 0; }

 private:
  static bool IsAlt(platform::ScanCode key) {
    return key == platform::kPcKeyLeftAlt ||
           key == (platform::kExtendedKey | platform::kPcKeyLeftAlt);
  }
  platform::ScanCode held_ = 0;  // an Alt pressed and not passed on
};

}  // namespace velmira::window
