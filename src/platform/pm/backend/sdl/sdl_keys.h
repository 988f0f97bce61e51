// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/backend/sdl/sdl_keys.h: SDL's keys in the window system's terms: PC hardware
// scan codes, virtual keys, code page 850 characters and KC_* flags. Pure functions, so
// that they can be checked without a display.
#pragma once

#include <SDL_keyboard.h>

#include <optional>
#include <string_view>

#include "platform/pm/backend/backend.h"

namespace pm::sdl {

// The PC set-1 scan code of a key (keypad and grey cursor keys told apart: the grey ones
// are 0x60-0x69), 0 for keys a PC keyboard lacks.
UCHAR ScanCodeOf(SDL_Scancode scancode);

// The virtual key (VK_*) of a key under the given modifiers, 0 for keys without one.
// Keypad keys give cursor keys only while Num Lock is off.
USHORT VirtualKeyOf(SDL_Scancode scancode, Uint16 modifiers);

// The character a key gives with Shift and Caps Lock but without Ctrl and Alt, in code
// page 850, on a US layout; keycode (the layout's unshifted character) takes precedence
// where it is printable ASCII. 0 when the key gives none.
USHORT CharacterOf(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers);

// KC_SHIFT / KC_CTRL / KC_ALT of the modifiers.
USHORT ShiftFlagsOf(Uint16 modifiers);

// A key press or release as the window system takes it.
KeyInput TranslateKey(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers,
                      bool pressed, bool repeat);

// Puts the character of a text-input event (UTF-8) into a key press that is waiting for
// it: the text's character wins over the one guessed from the layout, and an Alt that
// produced a character (AltGr) no longer counts as Alt. Returns false when the text is no
// single code page 850 character.
bool ApplyTextInput(KeyInput& key, std::string_view utf8);

// A key press made from text input alone (a composed or dead-key character).
std::optional<KeyInput> KeyFromTextInput(std::string_view utf8);

}  // namespace pm::sdl
