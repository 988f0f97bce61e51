// platform/pm/backend/sdl/sdl_keys.cpp: the key tables.
#include "platform/pm/backend/sdl/sdl_keys.h"

#include <cctype>

#include "platform/pm/paint/cp850.h"

namespace pm::sdl {

namespace {

struct KeyRow {
  SDL_Scancode key;
  UCHAR scanCode;
  USHORT virtualKey;
  char plain;    // the US layout's character, 0 for none
  char shifted;  // with Shift
};

// The keys of a PC keyboard. The keypad's cursor meanings are in kKeypad.
constexpr KeyRow kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 1, VK_ESC, 0x1B, 0x1B},
    {SDL_SCANCODE_1, 2, 0, '1', '!'},
    {SDL_SCANCODE_2, 3, 0, '2', '@'},
    {SDL_SCANCODE_3, 4, 0, '3', '#'},
    {SDL_SCANCODE_4, 5, 0, '4', '$'},
    {SDL_SCANCODE_5, 6, 0, '5', '%'},
    {SDL_SCANCODE_6, 7, 0, '6', '^'},
    {SDL_SCANCODE_7, 8, 0, '7', '&'},
    {SDL_SCANCODE_8, 9, 0, '8', '*'},
    {SDL_SCANCODE_9, 10, 0, '9', '('},
    {SDL_SCANCODE_0, 11, 0, '0', ')'},
    {SDL_SCANCODE_MINUS, 12, 0, '-', '_'},
    {SDL_SCANCODE_EQUALS, 13, 0, '=', '+'},
    {SDL_SCANCODE_BACKSPACE, 14, VK_BACKSPACE, 0x08, 0x08},
    {SDL_SCANCODE_TAB, 15, VK_TAB, 0x09, 0x09},
    {SDL_SCANCODE_Q, 16, 0, 'q', 'Q'},
    {SDL_SCANCODE_W, 17, 0, 'w', 'W'},
    {SDL_SCANCODE_E, 18, 0, 'e', 'E'},
    {SDL_SCANCODE_R, 19, 0, 'r', 'R'},
    {SDL_SCANCODE_T, 20, 0, 't', 'T'},
    {SDL_SCANCODE_Y, 21, 0, 'y', 'Y'},
    {SDL_SCANCODE_U, 22, 0, 'u', 'U'},
    {SDL_SCANCODE_I, 23, 0, 'i', 'I'},
    {SDL_SCANCODE_O, 24, 0, 'o', 'O'},
    {SDL_SCANCODE_P, 25, 0, 'p', 'P'},
    {SDL_SCANCODE_LEFTBRACKET, 26, 0, '[', '{'},
    {SDL_SCANCODE_RIGHTBRACKET, 27, 0, ']', '}'},
    {SDL_SCANCODE_RETURN, 28, VK_NEWLINE, 0x0D, 0x0D},
    {SDL_SCANCODE_LCTRL, 29, VK_CTRL, 0, 0},
    {SDL_SCANCODE_A, 30, 0, 'a', 'A'},
    {SDL_SCANCODE_S, 31, 0, 's', 'S'},
    {SDL_SCANCODE_D, 32, 0, 'd', 'D'},
    {SDL_SCANCODE_F, 33, 0, 'f', 'F'},
    {SDL_SCANCODE_G, 34, 0, 'g', 'G'},
    {SDL_SCANCODE_H, 35, 0, 'h', 'H'},
    {SDL_SCANCODE_J, 36, 0, 'j', 'J'},
    {SDL_SCANCODE_K, 37, 0, 'k', 'K'},
    {SDL_SCANCODE_L, 38, 0, 'l', 'L'},
    {SDL_SCANCODE_SEMICOLON, 39, 0, ';', ':'},
    {SDL_SCANCODE_APOSTROPHE, 40, 0, '\'', '"'},
    {SDL_SCANCODE_GRAVE, 41, 0, '`', '~'},
    {SDL_SCANCODE_LSHIFT, 42, VK_SHIFT, 0, 0},
    {SDL_SCANCODE_BACKSLASH, 43, 0, '\\', '|'},
    {SDL_SCANCODE_NONUSHASH, 43, 0, '\\', '|'},
    {SDL_SCANCODE_Z, 44, 0, 'z', 'Z'},
    {SDL_SCANCODE_X, 45, 0, 'x', 'X'},
    {SDL_SCANCODE_C, 46, 0, 'c', 'C'},
    {SDL_SCANCODE_V, 47, 0, 'v', 'V'},
    {SDL_SCANCODE_B, 48, 0, 'b', 'B'},
    {SDL_SCANCODE_N, 49, 0, 'n', 'N'},
    {SDL_SCANCODE_M, 50, 0, 'm', 'M'},
    {SDL_SCANCODE_COMMA, 51, 0, ',', '<'},
    {SDL_SCANCODE_PERIOD, 52, 0, '.', '>'},
    {SDL_SCANCODE_SLASH, 53, 0, '/', '?'},
    {SDL_SCANCODE_RSHIFT, 54, VK_SHIFT, 0, 0},
    {SDL_SCANCODE_KP_MULTIPLY, 55, 0, '*', '*'},
    {SDL_SCANCODE_LALT, 56, VK_ALT, 0, 0},
    {SDL_SCANCODE_SPACE, 57, VK_SPACE, ' ', ' '},
    {SDL_SCANCODE_CAPSLOCK, 58, VK_CAPSLOCK, 0, 0},
    {SDL_SCANCODE_F1, 59, VK_F1, 0, 0},
    {SDL_SCANCODE_F2, 60, VK_F2, 0, 0},
    {SDL_SCANCODE_F3, 61, VK_F3, 0, 0},
    {SDL_SCANCODE_F4, 62, VK_F4, 0, 0},
    {SDL_SCANCODE_F5, 63, VK_F5, 0, 0},
    {SDL_SCANCODE_F6, 64, VK_F6, 0, 0},
    {SDL_SCANCODE_F7, 65, VK_F7, 0, 0},
    {SDL_SCANCODE_F8, 66, VK_F8, 0, 0},
    {SDL_SCANCODE_F9, 67, VK_F9, 0, 0},
    {SDL_SCANCODE_F10, 68, VK_F10, 0, 0},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69, VK_NUMLOCK, 0, 0},
    {SDL_SCANCODE_SCROLLLOCK, 70, VK_SCRLLOCK, 0, 0},
    {SDL_SCANCODE_KP_MINUS, 74, 0, '-', '-'},
    {SDL_SCANCODE_KP_PLUS, 78, 0, '+', '+'},
    {SDL_SCANCODE_NONUSBACKSLASH, 86, 0, '\\', '|'},
    {SDL_SCANCODE_F11, 87, VK_F11, 0, 0},
    {SDL_SCANCODE_F12, 88, VK_F12, 0, 0},
    {SDL_SCANCODE_KP_ENTER, 0x5A, VK_ENTER, 0x0D, 0x0D},
    {SDL_SCANCODE_RCTRL, 0x5B, VK_CTRL, 0, 0},
    {SDL_SCANCODE_KP_DIVIDE, 0x5C, 0, '/', '/'},
    {SDL_SCANCODE_PRINTSCREEN, 0x5D, VK_PRINTSCRN, 0, 0},
    {SDL_SCANCODE_RALT, 0x5E, VK_ALTGRAF, 0, 0},
    {SDL_SCANCODE_PAUSE, 0x5F, VK_PAUSE, 0, 0},
};

// The grey cursor keys, told apart from the keypad's.
constexpr KeyRow kGreyKeys[] = {
    {SDL_SCANCODE_HOME, 0x60, VK_HOME, 0, 0},
    {SDL_SCANCODE_UP, 0x61, VK_UP, 0, 0},
    {SDL_SCANCODE_PAGEUP, 0x62, VK_PAGEUP, 0, 0},
    {SDL_SCANCODE_LEFT, 0x63, VK_LEFT, 0, 0},
    {SDL_SCANCODE_RIGHT, 0x64, VK_RIGHT, 0, 0},
    {SDL_SCANCODE_END, 0x65, VK_END, 0, 0},
    {SDL_SCANCODE_DOWN, 0x66, VK_DOWN, 0, 0},
    {SDL_SCANCODE_PAGEDOWN, 0x67, VK_PAGEDOWN, 0, 0},
    {SDL_SCANCODE_INSERT, 0x68, VK_INSERT, 0, 0},
    {SDL_SCANCODE_DELETE, 0x69, VK_DELETE, 0, 0},
};

// The keypad: a digit with Num Lock on, a cursor key with it off.
constexpr KeyRow kKeypad[] = {
    {SDL_SCANCODE_KP_7, 71, VK_HOME, '7', '7'},
    {SDL_SCANCODE_KP_8, 72, VK_UP, '8', '8'},
    {SDL_SCANCODE_KP_9, 73, VK_PAGEUP, '9', '9'},
    {SDL_SCANCODE_KP_4, 75, VK_LEFT, '4', '4'},
    {SDL_SCANCODE_KP_5, 76, 0, '5', '5'},
    {SDL_SCANCODE_KP_6, 77, VK_RIGHT, '6', '6'},
    {SDL_SCANCODE_KP_1, 79, VK_END, '1', '1'},
    {SDL_SCANCODE_KP_2, 80, VK_DOWN, '2', '2'},
    {SDL_SCANCODE_KP_3, 81, VK_PAGEDOWN, '3', '3'},
    {SDL_SCANCODE_KP_0, 82, VK_INSERT, '0', '0'},
    {SDL_SCANCODE_KP_PERIOD, 83, VK_DELETE, '.', '.'},
};

struct Found {
  const KeyRow* row = nullptr;
  bool keypad = false;
};

Found Find(SDL_Scancode scancode) {
  for (const KeyRow& row : kKeys) {
    if (row.key == scancode) return {&row, false};
  }
  for (const KeyRow& row : kGreyKeys) {
    if (row.key == scancode) return {&row, false};
  }
  for (const KeyRow& row : kKeypad) {
    if (row.key == scancode) return {&row, true};
  }
  return {};
}

bool NumLockOn(Uint16 modifiers) { return (modifiers & KMOD_NUM) != 0; }

}  // namespace

UCHAR ScanCodeOf(SDL_Scancode scancode) {
  const Found found = Find(scancode);
  return found.row ? found.row->scanCode : 0;
}

USHORT VirtualKeyOf(SDL_Scancode scancode, Uint16 modifiers) {
  const Found found = Find(scancode);
  if (!found.row) return 0;
  if (found.keypad && NumLockOn(modifiers)) return 0;
  if (found.row->virtualKey == VK_TAB && (modifiers & KMOD_SHIFT)) return VK_BACKTAB;
  return found.row->virtualKey;
}

USHORT CharacterOf(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers) {
  const Found found = Find(scancode);
  if (found.keypad) return NumLockOn(modifiers) ? static_cast<USHORT>(found.row->plain) : 0;
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool caps = (modifiers & KMOD_CAPS) != 0;
  char plain = found.row ? found.row->plain : 0;
  char shifted = found.row ? found.row->shifted : 0;
  // The layout's own character for the key (SDL names printable keys by their code
  // point); its shifted form on other layouts arrives by text input.
  if (keycode >= 0x20 && !(keycode & SDLK_SCANCODE_MASK) &&
      !(found.row && found.row->virtualKey)) {
    if (const auto byte = UnicodeToCp850(static_cast<char32_t>(keycode));
        byte && *byte >= 0x20) {
      plain = static_cast<char>(*byte);
      if (std::isalpha(static_cast<unsigned char>(plain)) && *byte < 0x80) {
        shifted = static_cast<char>(std::toupper(static_cast<unsigned char>(plain)));
      } else if (!found.row || found.row->plain != plain) {
        shifted = plain;
      }
    }
  }
  if (plain == 0) return 0;
  const bool letter = std::isalpha(static_cast<unsigned char>(plain)) != 0;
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

KeyInput TranslateKey(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers,
                      bool pressed, bool repeat) {
  KeyInput key;
  key.scanCode = ScanCodeOf(scancode);
  key.virtualKey = VirtualKeyOf(scancode, modifiers);
  key.character = CharacterOf(scancode, keycode, modifiers);
  key.flags = KC_SCANCODE | ShiftFlagsOf(modifiers);
  if (key.virtualKey) key.flags |= KC_VIRTUALKEY;
  if (key.character) key.flags |= KC_CHAR;
  if (!pressed) key.flags |= KC_KEYUP;
  if (pressed && repeat) key.flags |= KC_PREVDOWN;
  return key;
}

bool ApplyTextInput(KeyInput& key, std::string_view utf8) {
  const std::string cp850 = Utf8TextToCp850(utf8);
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
  return key;
}

}  // namespace pm::sdl
