// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/keys.cpp: the key table.
#include "platform/pm/core/keys.h"

#include <cstring>

namespace pm {

namespace {

// Finds keys by script name, scan code or typed character, and builds the input record of a press
// or release. The lookups walk one constant table from the top and take the first match, so row
// order decides between keys that share a character: '-' gives the main key, not the keypad's
// further down. They return pointers into the table, which stay valid for the whole run and are
// not to be freed. MakeKeyInput turns such an entry into one event.
constexpr KeyInfo kKeys[] = {
    {"Esc", 1, VK_ESC, 0x1B, 0x1B},
    {"1", 2, 0, '1', '!'},
    {"2", 3, 0, '2', '@'},
    {"3", 4, 0, '3', '#'},
    {"4", 5, 0, '4', '$'},
    {"5", 6, 0, '5', '%'},
    {"6", 7, 0, '6', '^'},
    {"7", 8, 0, '7', '&'},
    {"8", 9, 0, '8', '*'},
    {"9", 10, 0, '9', '('},
    {"0", 11, 0, '0', ')'},
    {"-", 12, 0, '-', '_'},
    {"=", 13, 0, '=', '+'},
    {"Backspace", 14, VK_BACKSPACE, 0x08, 0x08},
    {"Tab", 15, VK_TAB, '\t', '\t'},
    {"q", 16, 0, 'q', 'Q'},
    {"w", 17, 0, 'w', 'W'},
    {"e", 18, 0, 'e', 'E'},
    {"r", 19, 0, 'r', 'R'},
    {"t", 20, 0, 't', 'T'},
    {"y", 21, 0, 'y', 'Y'},
    {"u", 22, 0, 'u', 'U'},
    {"i", 23, 0, 'i', 'I'},
    {"o", 24, 0, 'o', 'O'},
    {"p", 25, 0, 'p', 'P'},
    {"[", 26, 0, '[', '{'},
    {"]", 27, 0, ']', '}'},
    {"Enter", 28, VK_NEWLINE, '\r', '\r'},
    {"a", 30, 0, 'a', 'A'},
    {"s", 31, 0, 's', 'S'},
    {"d", 32, 0, 'd', 'D'},
    {"f", 33, 0, 'f', 'F'},
    {"g", 34, 0, 'g', 'G'},
    {"h", 35, 0, 'h', 'H'},
    {"j", 36, 0, 'j', 'J'},
    {"k", 37, 0, 'k', 'K'},
    {"l", 38, 0, 'l', 'L'},
    {";", 39, 0, ';', ':'},
    {"'", 40, 0, '\'', '"'},
    {"`", 41, 0, '`', '~'},
    {"\\", 43, 0, '\\', '|'},
    {"z", 44, 0, 'z', 'Z'},
    {"x", 45, 0, 'x', 'X'},
    {"c", 46, 0, 'c', 'C'},
    {"v", 47, 0, 'v', 'V'},
    {"b", 48, 0, 'b', 'B'},
    {"n", 49, 0, 'n', 'N'},
    {"m", 50, 0, 'm', 'M'},
    {",", 51, 0, ',', '<'},
    {".", 52, 0, '.', '>'},
    {"/", 53, 0, '/', '?'},
    {"Space", 57, VK_SPACE, ' ', ' '},
    {"F1", 59, VK_F1, 0, 0},
    {"F2", 60, VK_F2, 0, 0},
    {"F3", 61, VK_F3, 0, 0},
    {"F4", 62, VK_F4, 0, 0},
    {"F5", 63, VK_F5, 0, 0},
    {"F6", 64, VK_F6, 0, 0},
    {"F7", 65, VK_F7, 0, 0},
    {"F8", 66, VK_F8, 0, 0},
    {"F9", 67, VK_F9, 0, 0},
    {"F10", 68, VK_F10, 0, 0},
    {"F11", 87, VK_F11, 0, 0},
    {"F12", 88, VK_F12, 0, 0},
    {"KeypadHome", 71, VK_HOME, 0, 0, '7'},
    {"KeypadUp", 72, VK_UP, 0, 0, '8'},
    {"KeypadPageUp", 73, VK_PAGEUP, 0, 0, '9'},
    {"KeypadLeft", 75, VK_LEFT, 0, 0, '4'},
    {"Keypad5", 76, 0, 0, 0, '5'},
    {"KeypadRight", 77, VK_RIGHT, 0, 0, '6'},
    {"KeypadEnd", 79, VK_END, 0, 0, '1'},
    {"KeypadDown", 80, VK_DOWN, 0, 0, '2'},
    {"KeypadPageDown", 81, VK_PAGEDOWN, 0, 0, '3'},
    {"KeypadInsert", 82, VK_INSERT, 0, 0, '0'},
    {"KeypadDelete", 83, VK_DELETE, 0, 0, '.'},
    {"KeypadEnter", kScanKeypadEnter, VK_ENTER, '\r', '\r'},
    {"Home", kScanGreyHome, VK_HOME, 0, 0},
    {"Up", kScanGreyUp, VK_UP, 0, 0},
    {"PageUp", kScanGreyPageUp, VK_PAGEUP, 0, 0},
    {"Left", kScanGreyLeft, VK_LEFT, 0, 0},
    {"Right", kScanGreyRight, VK_RIGHT, 0, 0},
    {"End", kScanGreyEnd, VK_END, 0, 0},
    {"Down", kScanGreyDown, VK_DOWN, 0, 0},
    {"PageDown", kScanGreyPageDown, VK_PAGEDOWN, 0, 0},
    {"Insert", kScanGreyInsert, VK_INSERT, 0, 0},
    {"Delete", kScanGreyDelete, VK_DELETE, 0, 0},
    {"Ctrl", kScanCtrl, VK_CTRL, 0, 0},
    {"LeftShift", kScanLeftShift, VK_SHIFT, 0, 0},
    {"RightShift", kScanRightShift, VK_SHIFT, 0, 0},
    {"Alt", kScanAlt, VK_ALT, 0, 0},
    // Keys a script does not need by name, for the screen's keyboard.
    {"Keypad*", 55, 0, '*', '*'},
    {"CapsLock", 58, VK_CAPSLOCK, 0, 0},
    {"NumLock", 69, VK_NUMLOCK, 0, 0},
    {"ScrollLock", 70, VK_SCRLLOCK, 0, 0},
    {"Keypad-", 74, 0, '-', '-'},
    {"Keypad+", 78, 0, '+', '+'},
    {"ExtraBackslash", 86, 0, '\\', '|'},
    {"RightCtrl", 0x5B, VK_CTRL, 0, 0},
    {"Keypad/", 0x5C, 0, '/', '/'},
    {"PrintScreen", 0x5D, VK_PRINTSCRN, 0, 0},
    {"RightAlt", 0x5E, VK_ALTGRAF, 0, 0},
    {"Pause", 0x5F, VK_PAUSE, 0, 0},
};

}  // namespace

// A one-character name is looked up by what the key types: "A" and "a" both give the a key and "!"
// the 1 key, with the need for Shift dropped. Longer names must match exactly, case included, so
// "enter" finds nothing.
const KeyInfo* FindKeyByName(std::string_view name) {
  if (name.size() == 1) {
    auto found = FindKeyForCharacter(name[0]);
    return found ? found->key : nullptr;
  }
  for (const KeyInfo& key : kKeys) {
    if (name == key.name) return &key;
  }
  return nullptr;
}

const KeyInfo* FindKeyByScanCode(UCHAR scanCode) {
  if (scanCode == 0) return nullptr;
  for (const KeyInfo& key : kKeys) {
    if (key.scanCode == scanCode) return &key;
  }
  return nullptr;
}

// The unshifted character is tested first in each row, so Space, which gives the same one both
// ways, is reported without Shift. '+' is found as Shift with the = key, whose row comes before
// the keypad's plus.
std::optional<CharacterKey> FindKeyForCharacter(char c) {
  for (const KeyInfo& key : kKeys) {
    // Keys with a virtual key are passed over, so '\r' and '\t' find nothing here although Enter
    // and Tab carry them; Space is the exception.
    if (key.virtualKey && key.virtualKey != VK_SPACE) continue;
    if (key.character == c) return CharacterKey{&key, false};
    if (key.shiftedCharacter == c) return CharacterKey{&key, true};
  }
  return std::nullopt;
}

// The 1 key with KC_SHIFT gives scan code 2, no virtual key, the character '!' and the flags
// KC_SCANCODE, KC_SHIFT and KC_CHAR. The keypadCharacter field is not consulted: KeypadHome comes
// out as VK_HOME without a character.
KeyInput MakeKeyInput(const KeyInfo& key, USHORT shiftFlags, bool release) {
  KeyInput input;
  input.scanCode = key.scanCode;
  input.virtualKey = key.virtualKey;
  bool shift = shiftFlags & KC_SHIFT;
  // Shift with Tab has a virtual key of its own; the scan code and the character stay those of
  // Tab.
  input.virtualKey = key.virtualKey == VK_TAB && shift ? VK_BACKTAB : key.virtualKey;
  input.character = static_cast<UCHAR>(shift ? key.shiftedCharacter : key.character);
  // Only the modifier bits are taken from the caller, so other bits in shiftFlags cannot
  // contradict the fields set here.
  input.flags = KC_SCANCODE | (shiftFlags & (KC_SHIFT | KC_CTRL | KC_ALT));
  if (input.virtualKey) input.flags |= KC_VIRTUALKEY;
  if (input.character) input.flags |= KC_CHAR;
  if (release) input.flags |= KC_KEYUP | KC_PREVDOWN;
  return input;
}

}  // namespace pm
