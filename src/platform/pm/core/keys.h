// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/keys.h: the keys of the PC keyboard as the window system reports them: the
// name a script uses, the set-1 hardware scan code, the virtual key and the character.
#pragma once

#include <optional>
#include <string_view>

#include "platform/pm/backend/backend.h"

namespace pm {

struct KeyInfo {
  const char* name;       // "F1", "Enter", "PageDown", "a" ...
  UCHAR scanCode;         // PC set 1; the grey cursor keys have codes of their own
  USHORT virtualKey;      // VK_*, 0 for character keys
  char character;         // without Shift, 0 when the key gives none
  char shiftedCharacter;  // with Shift
  char keypadCharacter;   // a keypad key's digit or point while Num Lock is on, else 0
};

// Scan codes of the separate grey keys, apart from the keypad's.
constexpr UCHAR kScanGreyHome = 0x60, kScanGreyUp = 0x61, kScanGreyPageUp = 0x62,
                kScanGreyLeft = 0x63, kScanGreyRight = 0x64, kScanGreyEnd = 0x65,
                kScanGreyDown = 0x66, kScanGreyPageDown = 0x67, kScanGreyInsert = 0x68,
                kScanGreyDelete = 0x69, kScanKeypadEnter = 0x5A;
constexpr UCHAR kScanCtrl = 29, kScanLeftShift = 42, kScanRightShift = 54, kScanAlt = 56;

// A named key ("Enter", "F5", "Up", "KeypadHome") or a one-character key ("a", "7").
const KeyInfo* FindKeyByName(std::string_view name);

// The key with a hardware scan code, nullptr for a code no key has. The screen's backend
// turns its own key codes into scan codes and takes the rest from here.
const KeyInfo* FindKeyByScanCode(UCHAR scanCode);

// The key that types a character, and whether Shift is needed for it.
struct CharacterKey {
  const KeyInfo* key;
  bool shift;
};
std::optional<CharacterKey> FindKeyForCharacter(char c);

// The press or release of a key with the given KC_SHIFT / KC_CTRL / KC_ALT flags.
// The character is the one the key gives without Ctrl and Alt, with Shift applied.
KeyInput MakeKeyInput(const KeyInfo& key, USHORT shiftFlags, bool release);

}  // namespace pm
