// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/backend/sdl/sdl_keys.cpp: SDL's keys as PC keys.
#include "platform/pm/backend/sdl/sdl_keys.h"

#include <cctype>

#include "platform/pm/core/keys.h"
#include "platform/pm/paint/cp850.h"

namespace pm::sdl {

namespace {

// SDL's keys (named by their place on a US keyboard) as PC set-1 scan codes; what each
// key means (virtual key, characters) is the window system's key table.
struct ScanRow {
  // The physical position of the key, so the lookup does not depend on the user's layout.
  SDL_Scancode key;
  // Never 0 among the literal codes here, which leaves 0 free as the answer for a key without a
  // row.
  UCHAR scanCode;
};

// Each SDL key has one row, but two keys may share a code: BACKSLASH and NONUSHASH both give 43.
// Keys that exist twice on the keyboard keep separate codes, such as keypad 7 (71) and the grey
// Home key, or left and right Ctrl, so a new row must not reuse a code unless the two keys are
// meant to act alike.
constexpr ScanRow kScanCodes[] = {
    {SDL_SCANCODE_ESCAPE, 1},
    {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},
    {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},
    {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},
    {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_LCTRL, kScanCtrl},
    {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_LSHIFT, kScanLeftShift},
    {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_NONUSHASH, 43},
    {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_RSHIFT, kScanRightShift},
    {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_LALT, kScanAlt},
    {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},
    {SDL_SCANCODE_KP_ENTER, kScanKeypadEnter},
    {SDL_SCANCODE_RCTRL, 0x5B},
    {SDL_SCANCODE_KP_DIVIDE, 0x5C},
    {SDL_SCANCODE_PRINTSCREEN, 0x5D},
    {SDL_SCANCODE_RALT, 0x5E},
    {SDL_SCANCODE_PAUSE, 0x5F},
    {SDL_SCANCODE_HOME, kScanGreyHome},
    {SDL_SCANCODE_UP, kScanGreyUp},
    {SDL_SCANCODE_PAGEUP, kScanGreyPageUp},
    {SDL_SCANCODE_LEFT, kScanGreyLeft},
    {SDL_SCANCODE_RIGHT, kScanGreyRight},
    {SDL_SCANCODE_END, kScanGreyEnd},
    {SDL_SCANCODE_DOWN, kScanGreyDown},
    {SDL_SCANCODE_PAGEDOWN, kScanGreyPageDown},
    {SDL_SCANCODE_INSERT, kScanGreyInsert},
    {SDL_SCANCODE_DELETE, kScanGreyDelete},
};

// Null when the window system's table has no such key, so callers have to check before they read a
// field.
const KeyInfo* Find(SDL_Scancode scancode) { return FindKeyByScanCode(ScanCodeOf(scancode)); }

// A keypad key that types a digit or the point while Num Lock is on.
bool IsKeypad(const KeyInfo* key) { return key && key->keypadCharacter != 0; }

// Tests the lock's state as carried by the event's modifiers, not whether the Num Lock key is
// held.
bool NumLockOn(Uint16 modifiers) { return (modifiers & KMOD_NUM) != 0; }

}  // namespace

// Walks the table from the top and returns the first match, so a second row for the same SDL key
// would have no effect.
UCHAR ScanCodeOf(SDL_Scancode scancode) {
  for (const ScanRow& row : kScanCodes) {
    if (row.key == scancode) return row.scanCode;
  }
  return 0;
}

USHORT VirtualKeyOf(SDL_Scancode scancode, Uint16 modifiers) {
  const KeyInfo* key = Find(scancode);
  if (!key) return 0;
  // With Num Lock on, a keypad key is a character key: this gives 0 and CharacterOf gives the
  // digit or point. With it off the roles swap, so a key press does not count as both.
  if (IsKeypad(key) && NumLockOn(modifiers)) return 0;
  // Shift+Tab is a virtual key of its own here. Either Shift key counts, as KMOD_SHIFT covers
  // both.
  if (key->virtualKey == VK_TAB && (modifiers & KMOD_SHIFT)) return VK_BACKTAB;
  return key->virtualKey;
}

// Starts from the US characters in the key table, lets the layout's keycode replace them, then
// picks the plain or shifted one. Ctrl and Alt are ignored here; they travel in the flags.
USHORT CharacterOf(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers) {
  const KeyInfo* key = Find(scancode);
  if (IsKeypad(key)) {
    // The cast through unsigned char keeps codes above 0x7F from being sign-extended into the
    // USHORT where char is signed.
    return NumLockOn(modifiers) ? static_cast<unsigned char>(key->keypadCharacter) : 0;
  }
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool caps = (modifiers & KMOD_CAPS) != 0;
  char plain = key ? key->character : 0;
  char shifted = key ? key->shiftedCharacter : 0;
  // The layout's own character for the key (SDL names printable keys by their code
  // point); its shifted form on other layouts arrives by text input.
  if (keycode >= 0x20 && !(keycode & SDLK_SCANCODE_MASK) && !(key && key->virtualKey)) {
    // A character that code page 850 lacks, or one that would land below 0x20, leaves the US
    // characters in place.
    if (const auto byte = UnicodeToCp850(static_cast<char32_t>(keycode));
        byte && *byte >= 0x20) {
      plain = static_cast<char>(*byte);
      if (std::isalpha(static_cast<unsigned char>(plain)) && *byte < 0x80) {
        // An ASCII letter has a sure upper case on the layout too: the US Q key on a French layout
        // gives "a" and then "A".
        shifted = static_cast<char>(std::toupper(static_cast<unsigned char>(plain)));
      } else if (!key || key->character != plain) {
        // The US shifted character belongs to another key's character here, so the plain one
        // stands in for it. When the layout agrees with the US table, as for "1", the table's
        // shifted form "!" is kept.
        shifted = plain;
      }
    }
  }
  if (plain == 0) return 0;
  const bool letter = std::isalpha(static_cast<unsigned char>(plain)) != 0;
  // Caps Lock reverses Shift for letters only: with Caps Lock on, "a" gives "A" and Shift+"a"
  // gives "a", while "1" stays "1" until Shift is held.
  const bool upper = letter ? (shift != caps) : shift;
  return static_cast<unsigned char>(upper ? shifted : plain);
}

USHORT ShiftFlagsOf(Uint16 modifiers) {
  USHORT flags = 0;
  if (modifiers & KMOD_SHIFT) flags |= KC_SHIFT;
  if (modifiers & KMOD_CTRL) flags |= KC_CTRL;
  if (modifiers & KMOD_ALT) flags |= KC_ALT;
  return flags;
}

// Works out the three views of the key separately and lets the flags say which of them hold. A
// plain "a" press carries KC_SCANCODE and KC_CHAR; its release adds KC_KEYUP and KC_PREVDOWN.
KeyInput TranslateKey(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers,
                      bool pressed, bool repeat) {
  KeyInput key;
  key.scanCode = ScanCodeOf(scancode);
  key.virtualKey = VirtualKeyOf(scancode, modifiers);
  key.character = CharacterOf(scancode, keycode, modifiers);
  // KC_SCANCODE is set even when the scan code is 0, unlike the flags for the virtual key and the
  // character.
  key.flags = KC_SCANCODE | ShiftFlagsOf(modifiers);
  if (key.virtualKey) key.flags |= KC_VIRTUALKEY;
  if (key.character) key.flags |= KC_CHAR;
  if (!pressed) key.flags |= KC_KEYUP | KC_PREVDOWN;  // a release: the key was down
  if (pressed && repeat) key.flags |= KC_PREVDOWN;
  return key;
}

bool ApplyTextInput(KeyInput& key, std::string_view utf8) {
  const std::string cp850 = Utf8TextToCp850(utf8);
  // The conversion's "?" counts as a failure unless the text itself was "?". Text of no or several
  // characters is refused too, and the key is left unchanged in each case.
  if (cp850.size() != 1 || (cp850[0] == '?' && utf8 != "?")) return false;
  const auto character = static_cast<unsigned char>(cp850[0]);
  // AltGr (or Ctrl+Alt) that typed another character than the key's own: the character
  // is what counts. Alt+F typing "f" stays Alt+F.
  if (key.character != character) key.flags &= static_cast<USHORT>(~(KC_ALT | KC_CTRL));
  key.character = character;
  key.flags |= KC_CHAR;
  return true;
}

std::optional<KeyInput> KeyFromTextInput(std::string_view utf8) {
  KeyInput key;
  if (!ApplyTextInput(key, utf8)) return std::nullopt;
  // The key carries KC_CHAR but no KC_SCANCODE or KC_VIRTUALKEY, since the text does not tell
  // which key was pressed.
  return key;
}

}  // namespace pm::sdl
