#include "app/key_names.h"

#include <array>
#include <string>

#include "host/text/ascii.h"

namespace velmira::app {

using namespace velmira::platform;
using namespace velmira::headless;

namespace {

struct NamedKey {
  std::string_view name;
  ScanCode key;
};

// The keys a script names by a word; a character names the key that types it.
constexpr std::array<NamedKey, 6> kNamedKeys = {{
    {"up", kPcKeyUp},
    {"down", kPcKeyDown},
    {"left", kPcKeyLeft},
    {"right", kPcKeyRight},
    {"enter", kPcKeyEnter},
    {"esc", kPcKeyEscape},
}};

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Presses and lets go of key while modifier is held.
void PressWith(ScanCode modifier, ScanCode key, std::vector<KeyChange>& changes) {
  // The modifier goes down first and comes up last, so it is held for both the key's press and its
  // release.
  changes.push_back({modifier, true});
  changes.push_back({key, true});
  changes.push_back({key, false});
  changes.push_back({modifier, false});
}

void Press(ScanCode key, std::vector<KeyChange>& changes) {
  changes.push_back({key, true});
  changes.push_back({key, false});
}

}  // namespace

bool TypeCharacter(char character, std::vector<KeyChange>& changes) {
  ScanCode key = 0;
  bool shifted = false;
  if (!KeyOfCharacter(character, key, shifted)) return false;
  if (shifted) {
    PressWith(kPcKeyLeftShift, key, changes);
  } else {
    Press(key, changes);
  }
  return true;
}

bool PressNamedKey(std::string_view name, std::vector<KeyChange>& changes) {
  if (name.size() == 1) return TypeCharacter(name[0], changes);
  if (name.size() == 3 && name[0] == '\'' && name[2] == '\'') {
    return TypeCharacter(name[1], changes);
  }
  std::string lower = host::AsciiLowerCase(name);
  for (const NamedKey& named : kNamedKeys) {
    if (lower == named.name) {
      Press(named.key, changes);
      return true;
    }
  }
  // Ctrl+letter: the letter's key with Ctrl held, whatever the case.
  ScanCode letter = 0;
  bool shifted = false;
  if (lower.size() == 6 && lower.starts_with("ctrl+") && IsLetter(lower[5]) &&
      KeyOfCharacter(lower[5], letter, shifted)) {
    PressWith(kPcKeyLeftCtrl, letter, changes);
    return true;
  }
  return false;
}

}  // namespace velmira::app
