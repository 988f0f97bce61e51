// SPDX-License-Identifier: GPL-3.0-or-later
// tests/sdl/input_test.cpp: SDL keys and text in the window system's terms, and the
// display checks made before a window opens.
#include <gtest/gtest.h>

#include "display.h"
#include "platform/pm/core/keys.h"
#include "sdl_keys.h"

namespace {

using pm::KeyInput;

// The five fields after the label go straight into TranslateKey and the last four are what it must
// return. Rows fill them by position, so moving a field here changes what every row means.
struct KeyCase {
  const char* what;
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  // KMOD_* bits as they stand at the event: the row for pressing left Ctrl already carries
  // KMOD_LCTRL, and so expects KC_CTRL.
  Uint16 modifiers;
  bool pressed;
  bool repeat;
  // Follows the key's place, not its legend. Grey Home is 0x60 while keypad 7 is 71, though both
  // give VK_HOME with Num Lock off. 0 stands for a key without a number.
  UCHAR scanCode;
  USHORT virtualKey;
  // A code page 850 byte, so the a-umlaut key expects 0x84 and not the 0xE4 of its keycode. 0
  // where the key types nothing.
  USHORT character;
  USHORT flags;
};

// S is in the flags of every row, even the one whose scan code is 0. V and C are independent of
// each other: Esc has both, F1 only V and the letter a only C.
constexpr USHORT S = KC_SCANCODE;
constexpr USHORT V = KC_VIRTUALKEY;
constexpr USHORT C = KC_CHAR;

class KeyTest : public testing::TestWithParam<KeyCase> {};

// No text event follows the call, so the expected character comes from the key and modifiers
// alone. EXPECT lets a broken row report all four fields at once.
TEST_P(KeyTest, BecomesTheWindowSystemsKey) {
  const KeyCase& c = GetParam();
  const KeyInput key =
      pm::sdl::TranslateKey(c.scancode, c.keycode, c.modifiers, c.pressed, c.repeat);
  EXPECT_EQ(key.scanCode, c.scanCode) << c.what << ": scan code";
  EXPECT_EQ(key.virtualKey, c.virtualKey) << c.what << ": virtual key";
  EXPECT_EQ(key.character, c.character) << c.what << ": character";
  EXPECT_EQ(key.flags, c.flags) << c.what << ": KC_* flags";
}

// Place decides the scan code and layout the character: Z on a German layout keeps 44 but gives y.
// Caps Lock and Shift cancel out for a letter, yet KC_SHIFT stays set; Caps Lock alone gives A
// with no KC_SHIFT. Ctrl leaves the plain c rather than a control code. Keypad 7 is VK_HOME
// without KMOD_NUM and the character 7 with it. A release keeps its key's values and adds KC_KEYUP
// and KC_PREVDOWN.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTest,
    testing::Values(
        KeyCase{"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, true, false, 1, VK_ESC, 0x1B,
                S | V | C},
        KeyCase{"Tab", SDL_SCANCODE_TAB, SDLK_TAB, 0, true, false, 15, VK_TAB, 9, S | V | C},
        KeyCase{"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, true, false, 15,
                VK_BACKTAB, 9, S | V | C | KC_SHIFT},
        KeyCase{"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, 0, true, false, 28, VK_NEWLINE, 0x0D,
                S | V | C},
        KeyCase{"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, true, false, 0x5A,
                VK_ENTER, 0x0D, S | V | C},
        KeyCase{"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, true, false, 14,
                VK_BACKSPACE, 8, S | V | C},
        KeyCase{"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, 0, true, false, 57, VK_SPACE, ' ',
                S | V | C},
        KeyCase{"F1", SDL_SCANCODE_F1, SDLK_F1, 0, true, false, 59, VK_F1, 0, S | V},
        KeyCase{"F10", SDL_SCANCODE_F10, SDLK_F10, 0, true, false, 68, VK_F10, 0, S | V},
        KeyCase{"F11", SDL_SCANCODE_F11, SDLK_F11, 0, true, false, 87, VK_F11, 0, S | V},
        KeyCase{"F12", SDL_SCANCODE_F12, SDLK_F12, 0, true, false, 88, VK_F12, 0, S | V},
        KeyCase{"a", SDL_SCANCODE_A, SDLK_a, 0, true, false, 30, 0, 'a', S | C},
        KeyCase{"Shift+a", SDL_SCANCODE_A, SDLK_a, KMOD_RSHIFT, true, false, 30, 0, 'A',
                S | C | KC_SHIFT},
        KeyCase{"Caps Lock a", SDL_SCANCODE_A, SDLK_a, KMOD_CAPS, true, false, 30, 0, 'A',
                S | C},
        KeyCase{"Caps Lock Shift+a", SDL_SCANCODE_A, SDLK_a, KMOD_CAPS | KMOD_LSHIFT, true,
                false, 30, 0, 'a', S | C | KC_SHIFT},
        KeyCase{"Ctrl+c gives c without Ctrl", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, true, false,
                46, 0, 'c', S | C | KC_CTRL},
        KeyCase{"Alt+f", SDL_SCANCODE_F, SDLK_f, KMOD_LALT, true, false, 33, 0, 'f',
                S | C | KC_ALT},
        KeyCase{"Shift+1", SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT, true, false, 2, 0, '!',
                S | C | KC_SHIFT},
        KeyCase{"0", SDL_SCANCODE_0, SDLK_0, 0, true, false, 11, 0, '0', S | C},
        KeyCase{"Q", SDL_SCANCODE_Q, SDLK_q, 0, true, false, 16, 0, 'q', S | C},
        KeyCase{"P", SDL_SCANCODE_P, SDLK_p, 0, true, false, 25, 0, 'p', S | C},
        KeyCase{"L", SDL_SCANCODE_L, SDLK_l, 0, true, false, 38, 0, 'l', S | C},
        KeyCase{"M", SDL_SCANCODE_M, SDLK_m, 0, true, false, 50, 0, 'm', S | C},
        KeyCase{"Z on a German layout gives y", SDL_SCANCODE_Z, SDLK_y, 0, true, false, 44, 0,
                'y', S | C},
        KeyCase{"a-umlaut key of a German layout", SDL_SCANCODE_APOSTROPHE, 0xE4, 0, true,
                false, 40, 0, 0x84, S | C},
        KeyCase{"grey Home", SDL_SCANCODE_HOME, SDLK_HOME, 0, true, false, 0x60, VK_HOME, 0,
                S | V},
        KeyCase{"grey Up", SDL_SCANCODE_UP, SDLK_UP, 0, true, false, 0x61, VK_UP, 0, S | V},
        KeyCase{"grey Page Up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0, true, false, 0x62,
                VK_PAGEUP, 0, S | V},
        KeyCase{"grey Left", SDL_SCANCODE_LEFT, SDLK_LEFT, 0, true, false, 0x63, VK_LEFT, 0,
                S | V},
        KeyCase{"grey Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, true, false, 0x64, VK_RIGHT, 0,
                S | V},
        KeyCase{"grey End", SDL_SCANCODE_END, SDLK_END, 0, true, false, 0x65, VK_END, 0, S | V},
        KeyCase{"grey Down", SDL_SCANCODE_DOWN, SDLK_DOWN, 0, true, false, 0x66, VK_DOWN, 0,
                S | V},
        KeyCase{"grey Page Down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, true, false, 0x67,
                VK_PAGEDOWN, 0, S | V},
        KeyCase{"grey Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, 0, true, false, 0x68,
                VK_INSERT, 0, S | V},
        KeyCase{"grey Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, 0, true, false, 0x69,
                VK_DELETE, 0, S | V},
        KeyCase{"keypad Home, Num Lock off", SDL_SCANCODE_KP_7, SDLK_KP_7, 0, true, false, 71,
                VK_HOME, 0, S | V},
        KeyCase{"keypad 7, Num Lock on", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, true, false,
                71, 0, '7', S | C},
        KeyCase{"keypad Down", SDL_SCANCODE_KP_2, SDLK_KP_2, 0, true, false, 80, VK_DOWN, 0,
                S | V},
        KeyCase{"keypad Del", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0, true, false, 83,
                VK_DELETE, 0, S | V},
        KeyCase{"keypad Ins", SDL_SCANCODE_KP_0, SDLK_KP_0, 0, true, false, 82, VK_INSERT, 0,
                S | V},
        KeyCase{"left Ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL, true, false, 29,
                VK_CTRL, 0, S | V | KC_CTRL},
        KeyCase{"left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, true, false, 42,
                VK_SHIFT, 0, S | V | KC_SHIFT},
        KeyCase{"right Shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_RSHIFT, true, false, 54,
                VK_SHIFT, 0, S | V | KC_SHIFT},
        KeyCase{"left Alt", SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, true, false, 56, VK_ALT, 0,
                S | V | KC_ALT},
        KeyCase{"release of a", SDL_SCANCODE_A, SDLK_a, 0, false, false, 30, 0, 'a',
                S | C | KC_KEYUP | KC_PREVDOWN},
        KeyCase{"release of F2", SDL_SCANCODE_F2, SDLK_F2, 0, false, false, 60, VK_F2, 0,
                S | V | KC_KEYUP | KC_PREVDOWN},
        KeyCase{"held Down repeats", SDL_SCANCODE_DOWN, SDLK_DOWN, 0, true, true, 0x66, VK_DOWN,
                0, S | V | KC_PREVDOWN},
        KeyCase{"a key no PC has", SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY, 0, true, false, 0, 0,
                0, S}));

// A key typed on the screen and the same key played by a script must be one key to the
// program: same scan code, virtual key, character and flags.
struct SameKeyCase {
  const char* name;  // the script's name
  // Must describe the same state as modifiers below, in KC_* bits for the script's side: KC_SHIFT
  // goes with KMOD_LSHIFT or KMOD_RSHIFT.
  USHORT shiftFlags;
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  Uint16 modifiers;
};

class SameKeyTest : public testing::TestWithParam<SameKeyCase> {};

// Compares the two results with each other, not with fixed numbers, so a mistake made alike on
// both sides has to be caught by the KeyCase table above.
TEST_P(SameKeyTest, ScriptAndScreenGiveTheSameKey) {
  const SameKeyCase& c = GetParam();
  const pm::KeyInfo* info = pm::FindKeyByName(c.name);
  // Stops here on an unknown name, since info is dereferenced in the loop.
  ASSERT_NE(info, nullptr) << c.name;
  for (bool release : {false, true}) {
    const KeyInput scripted = pm::MakeKeyInput(*info, c.shiftFlags, release);
    // TranslateKey asks whether the key is down, the reverse of release. Repeat stays false
    // because the scripted call has no such argument to match.
    const KeyInput typed =
        pm::sdl::TranslateKey(c.scancode, c.keycode, c.modifiers, !release, false);
    const std::string what = std::string(c.name) + (release ? " released" : " pressed");
    EXPECT_EQ(typed.scanCode, scripted.scanCode) << what;
    EXPECT_EQ(typed.virtualKey, scripted.virtualKey) << what;
    EXPECT_EQ(typed.character, scripted.character) << what;
    EXPECT_EQ(typed.flags, scripted.flags) << what;
  }
}

// Tab appears twice because Shift turns its virtual key into VK_BACKTAB, and both sides have to
// make that switch. The keypad rows carry no KMOD_NUM, so they meet the cursor meaning of those
// keys.
INSTANTIATE_TEST_SUITE_P(
    Keys, SameKeyTest,
    testing::Values(SameKeyCase{"Esc", 0, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0},
                    SameKeyCase{"Tab", 0, SDL_SCANCODE_TAB, SDLK_TAB, 0},
                    SameKeyCase{"Tab", KC_SHIFT, SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT},
                    SameKeyCase{"Enter", 0, SDL_SCANCODE_RETURN, SDLK_RETURN, 0},
                    SameKeyCase{"KeypadEnter", 0, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0},
                    SameKeyCase{"Backspace", 0, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0},
                    SameKeyCase{"Space", 0, SDL_SCANCODE_SPACE, SDLK_SPACE, 0},
                    SameKeyCase{"F1", KC_CTRL, SDL_SCANCODE_F1, SDLK_F1, KMOD_LCTRL},
                    SameKeyCase{"F10", 0, SDL_SCANCODE_F10, SDLK_F10, 0},
                    SameKeyCase{"F12", 0, SDL_SCANCODE_F12, SDLK_F12, 0},
                    SameKeyCase{"a", 0, SDL_SCANCODE_A, SDLK_a, 0},
                    SameKeyCase{"a", KC_SHIFT, SDL_SCANCODE_A, SDLK_a, KMOD_RSHIFT},
                    SameKeyCase{"s", KC_CTRL, SDL_SCANCODE_S, SDLK_s, KMOD_LCTRL},
                    SameKeyCase{"f", KC_ALT, SDL_SCANCODE_F, SDLK_f, KMOD_LALT},
                    SameKeyCase{"1", KC_SHIFT, SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT},
                    SameKeyCase{"\\", 0, SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, 0},
                    SameKeyCase{"Up", 0, SDL_SCANCODE_UP, SDLK_UP, 0},
                    SameKeyCase{"Down", KC_SHIFT, SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_LSHIFT},
                    SameKeyCase{"Delete", 0, SDL_SCANCODE_DELETE, SDLK_DELETE, 0},
                    SameKeyCase{"KeypadUp", 0, SDL_SCANCODE_KP_8, SDLK_KP_8, 0},
                    SameKeyCase{"KeypadDelete", 0, SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0},
                    SameKeyCase{"Insert", 0, SDL_SCANCODE_INSERT, SDLK_INSERT, 0}));

// ApplyTextInput changes in place a key that TranslateKey has already made, so each case makes the
// key first. The text replaces the character, while the scan code still names the key that was
// pressed.
TEST(TextInput, TheTextsCharacterWins) {
  KeyInput typed = pm::sdl::TranslateKey(SDL_SCANCODE_A, SDLK_a, 0, true, false);
  ASSERT_TRUE(pm::sdl::ApplyTextInput(typed, "a"));
  EXPECT_EQ(typed.character, 'a');
  EXPECT_EQ(typed.scanCode, 30);

  // AltGr+Q on a German layout types "@": a character, not Alt+Q.
  KeyInput altGr = pm::sdl::TranslateKey(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, true, false);
  // Here the text differs from the key's own q and the modifier is right Alt; in the Alt+F case
  // below the text is the key's own f under left Alt. KC_ALT has to go in the first and stay in
  // the second.
  ASSERT_TRUE(pm::sdl::ApplyTextInput(altGr, "@"));
  EXPECT_EQ(altGr.character, '@');
  EXPECT_EQ(altGr.flags & KC_ALT, 0) << "AltGr+Q would open a menu instead of typing @";
  EXPECT_TRUE(altGr.flags & KC_CHAR);

  // Alt+F that types "f" stays Alt+F, so the menu opens.
  KeyInput altF = pm::sdl::TranslateKey(SDL_SCANCODE_F, SDLK_f, KMOD_LALT, true, false);
  ASSERT_TRUE(pm::sdl::ApplyTextInput(altF, "f"));
  EXPECT_TRUE(altF.flags & KC_ALT);

  KeyInput shifted = pm::sdl::TranslateKey(SDL_SCANCODE_2, SDLK_2, KMOD_LSHIFT, true, false);
  ASSERT_TRUE(pm::sdl::ApplyTextInput(shifted, "\""));  // Shift+2 on a German layout
  EXPECT_EQ(shifted.character, '"');
  EXPECT_EQ(shifted.scanCode, 3);
}

// Covers text with no key press to attach to: KeyFromTextInput makes a whole key out of the text
// alone, or none.
TEST(TextInput, ComposedCharactersAreCodePage850) {
  struct Case {
    const char* utf8;
    std::optional<USHORT> character;
  };
  // The first three are two-byte UTF-8 characters that become one byte each, such as C3 A9 to
  // 0x82. The other three give no key: a character code page 850 lacks, two characters at once,
  // and empty text.
  const Case cases[] = {{"\xC3\xA9", 0x82},   {"\xC3\xBC", 0x81},
                        {"\xC3\x9F", 0xE1},   {"\xE2\x82\xAC", std::nullopt},
                        {"ab", std::nullopt}, {"", std::nullopt}};
  for (const Case& c : cases) {
    const std::optional<KeyInput> key = pm::sdl::KeyFromTextInput(c.utf8);
    // Once this holds, key and expected character are both present or both absent, so the single
    // test of key below guards both dereferences.
    ASSERT_EQ(key.has_value(), c.character.has_value()) << "text \"" << c.utf8 << "\"";
    if (!key) continue;
    EXPECT_EQ(key->character, *c.character) << "text \"" << c.utf8 << "\"";
    // KC_CHAR and nothing else: no physical key is known, so neither KC_SCANCODE nor a shift state
    // may be claimed.
    EXPECT_EQ(key->flags, KC_CHAR);
    EXPECT_EQ(key->scanCode, 0);
  }
}

// Left and right modifiers fold into one flag, and Num Lock leaves no trace. Right Alt counts as
// KC_ALT here, since a click has no text that could show it to be AltGr.
TEST(MouseFlags, ShiftKeysGoWithTheClick) {
  EXPECT_EQ(pm::sdl::ShiftFlagsOf(0), 0);
  EXPECT_EQ(pm::sdl::ShiftFlagsOf(KMOD_LSHIFT), KC_SHIFT);
  EXPECT_EQ(pm::sdl::ShiftFlagsOf(KMOD_RCTRL), KC_CTRL);
  EXPECT_EQ(pm::sdl::ShiftFlagsOf(KMOD_LCTRL | KMOD_RSHIFT | KMOD_NUM), KC_CTRL | KC_SHIFT);
  EXPECT_EQ(pm::sdl::ShiftFlagsOf(KMOD_RALT), KC_ALT);
}

// The X11 and Wayland display names are passed in, so the result does not hang on the environment
// the test runs in. An empty name counts as unset, and one usable name is enough for no message.
TEST(Display, NoDisplayIsSaidPlainly) {
  const auto none = pm::sdl::NoDisplayMessage(nullptr, nullptr);
  ASSERT_TRUE(none.has_value());
  EXPECT_NE(none->find("needs a graphical display (X11 or Wayland)"), std::string::npos)
      << *none;
  EXPECT_NE(none->find("DISPLAY is not set"), std::string::npos) << *none;
  EXPECT_TRUE(pm::sdl::NoDisplayMessage("", "").has_value());
  EXPECT_FALSE(pm::sdl::NoDisplayMessage(":0", nullptr).has_value());
  EXPECT_FALSE(pm::sdl::NoDisplayMessage("", "wayland-0").has_value());
}

TEST(Display, ScaleFollowsTheDisplayUnlessOverridden) {
  struct Case {
    const char* override;
    float dpi;
    int scale;
  };
  // The expected scale is the dpi over 96, rounded with halves up: 143 is 1.49 and gives 1, 144 is
  // 1.5 and gives 2, 240 is 2.5 and gives 3. A dpi of 0 or below gives 1. A usable override wins,
  // so "1" holds at 300 dpi, while "abc" falls back to 200 dpi, which is 2.08 and gives 2. "2x" is
  // not read as 2.
  const Case cases[] = {{nullptr, 96, 1},  {nullptr, 143, 1}, {nullptr, 144, 2},
                        {nullptr, 192, 2}, {nullptr, 240, 3}, {nullptr, 0, 1},
                        {nullptr, -5, 1},  {"2", 96, 2},      {"1", 300, 1},
                        {"", 200, 2},      {"abc", 200, 2},   {"0", 96, 1},
                        {"9", 96, 1},      {"2x", 96, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(pm::sdl::ChooseScale(c.override, c.dpi), c.scale)
        << "KESTRAND_SCALE=" << (c.override ? c.override : "(unset)") << ", " << c.dpi
        << " dpi";
  }
}

}  // namespace
