#include "app/key_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "platform/keyboard.h"

namespace {

// Scan codes of the US keyboard for the letters a to z.
constexpr std::array<uint8_t, 26> kLetterScanCodes = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// Scan codes of the other printable characters, space (32) to 'z' + 4 (126);
// 0 marks the letters, which the table above gives.
constexpr std::array<uint8_t, 95> kCharacterScanCodes = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0,    0,    0,    0,    0,    0,    0,     // @ A .. G
    0,    0,    0,    0,    0,    0,    0,    0,     // H .. O
    0,    0,    0,    0,    0,    0,    0,    0,     // P .. W
    0,    0,    0,    0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0,    0,    0,    0,    0,    0,    0,     // ` a .. g
    0,    0,    0,    0,    0,    0,    0,    0,     // h .. o
    0,    0,    0,    0,    0,    0,    0,    0,     // p .. w
    0,    0,    0,    0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

struct NamedKey {
  std::string_view name;
  Keystroke keystroke;
};

// Extended keys give character code 0; the program then reads the scan code.
constexpr std::array<NamedKey, 6> kNamedKeys = {{
    {"up", {kScanUp, 0}},
    {"down", {kScanDown, 0}},
    {"left", {kScanLeft, 0}},
    {"right", {kScanRight, 0}},
    {"enter", {kScanEnter, 13}},
    {"esc", {kScanEscape, 27}},
}};

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

bool KeystrokeOfCharacter(char character, Keystroke& keystroke) {
  if (character < ' ' || character > '~') return false;
  uint8_t code = static_cast<uint8_t>(character);
  uint8_t scanCode = kCharacterScanCodes[code - ' '];
  if (IsLetter(character)) scanCode = kLetterScanCodes[(code | 0x20) - 'a'];
  keystroke = {scanCode, code};
  return true;
}

bool KeystrokeOfName(std::string_view name, Keystroke& keystroke) {
  if (name.size() == 1) return KeystrokeOfCharacter(name[0], keystroke);
  if (name.size() == 3 && name[0] == '\'' && name[2] == '\'') {
    return KeystrokeOfCharacter(name[1], keystroke);
  }
  std::string lower = LowerCase(name);
  for (const NamedKey& key : kNamedKeys) {
    if (lower == key.name) {
      keystroke = key.keystroke;
      return true;
    }
  }
  // Ctrl+letter gives the letter's scan code and its control character.
  if (lower.size() == 6 && lower.starts_with("ctrl+") && IsLetter(lower[5])) {
    Keystroke letter;
    KeystrokeOfCharacter(lower[5], letter);
    keystroke = {letter.first, static_cast<uint8_t>(lower[5] & 0x1F)};
    return true;
  }
  return false;
}
