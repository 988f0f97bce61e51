// SPDX-License-Identifier: GPL-3.0-or-later
// tests/program/program_unit_test.cpp: what no script shows: the configuration file name
// derived from the program's path, the stored user program commands and default program,
// the menu and accelerator resources, and the main window ignoring the user while a worker
// command runs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "config/config.h"
#include "panes/panes.h"
#include "platform/pm/resources.h"
#include "res/kestrand.h"
#include "shell/shell.h"
#include "support/case_name.h"

namespace {

namespace fs = std::filesystem;

// One program path and the configuration name it must give. A null ini marks a path whose derived
// name has to be refused, not cut short.
struct NameCase {
  const char* name;
  const char* program;
  const char* ini;  // nullptr: does not fit
};

class ConfigName : public testing::TestWithParam<NameCase> {};

TEST_P(ConfigName, IsTheProgramPathWithIni) {
  const NameCase& c = GetParam();
  char out[CCHMAXPATH];
  const BOOL fits = ConfigNameFromProgram(c.program, out, sizeof out);
  if (c.ini) {
    EXPECT_TRUE(fits) << c.program;
    EXPECT_STREQ(out, c.ini) << "program " << c.program;
  } else {
    // The buffer is printed only when the call claimed success, so the message shows the name that
    // was wrongly accepted.
    EXPECT_FALSE(fits) << "a name too long was taken as " << out;
  }
}

// The folder has 3 + 100 + 1 + 50 = 154 characters and the name with "\PROG.ini" has 163, well
// past 79 but still inside CCHMAXPATH.
const std::string kDeep = "C:\\" + std::string(100, 'D') + "\\" + std::string(50, 'E');
const std::string kDeepIni = kDeep + "\\PROG.ini";
const std::string kDeepProgram = kDeep + "\\PROG.EXE";
// The slash and the letters make CCHMAXPATH - 3 characters. There is no dot to replace, so ".ini"
// is added and the result is one character over the buffer, even before the closing zero.
const std::string kTooLong = "/" + std::string(CCHMAXPATH - 4, 'x');

INSTANTIATE_TEST_SUITE_P(
    All, ConfigName,
    testing::Values(
        NameCase{"OnDrive", "C:\\APPS\\FM.EXE", "C:\\APPS\\FM.ini"},
        NameCase{"KeepsTheCase", "C:\\APPS\\fm.exe", "C:\\APPS\\fm.ini"},
        NameCase{"HostPath", "/usr/local/bin/kestrand", "/usr/local/bin/kestrand.ini"},
        NameCase{"DotInFolder", "/opt/v1.2/kestrand", "/opt/v1.2/kestrand.ini"},
        NameCase{"NoExtension", "C:\\A.B\\PROG", "C:\\A.B\\PROG.ini"},
        NameCase{"BothSeparatorsLastDot", "D:\\X/Y\\Z.TAR.GZ", "D:\\X/Y\\Z.TAR.ini"},
        NameCase{"DriveWithoutDirectory", "C:PROG.EXE", "C:PROG.ini"},
        NameCase{"LongerThan79", kDeepProgram.c_str(), kDeepIni.c_str()},
        NameCase{"TooLong", kTooLong.c_str(), nullptr}),
    case_name::ByName());

// The configuration reader on a real file, for the stores that only a launch would show.
class ConfigStore : public testing::Test {
 protected:
  // Runs the content through the real reader by way of a temporary file. It does not restore the
  // defaults, so a second Read in one test works on what the first one left; a test that needs a
  // fresh start calls SetConfigDefaults itself.
  void Read(const std::string& content) {
    const fs::path file =
        fs::temp_directory_path() / ("kestrand-unit-" + std::to_string(getpid()) + ".ini");
    // The stream is a temporary that closes at the end of this statement, so the content is on
    // disk before ReadConfigFile opens the file. Binary mode keeps the bytes exactly as given.
    std::ofstream(file, std::ios::binary) << content;
    SetConfigFileName(file.c_str(), TRUE);
    ReadConfigFile();
    fs::remove(file);
  }
  void SetUp() override { SetConfigDefaults(); }
};

TEST_F(ConfigStore, UserProgramCommands) {
  // The number in the key counts from 1 and the store from 0: cf01 lands in slot 0, cf05 in slot 4
  // and cf12 in slot 11.
  Read("cf01: editor.exe %s   \ncf12: " + std::string(100, 'c') + "\ncf05: \n");
  EXPECT_STREQ(g_userCommands[0], "editor.exe %s") << "trailing blanks were kept";
  EXPECT_EQ(std::string(g_userCommands[11]), std::string(CONFIG_VALUE_MAX, 'c'))
      << "a command longer than the store is cut to its size";
  EXPECT_STREQ(g_userCommands[4], "");
  // This file names only cf02, so slot 0 must still hold the command from the read before.
  Read("cf02: second\n");
  EXPECT_STREQ(g_userCommands[0], "editor.exe %s") << "a read restored a default";
  EXPECT_STREQ(g_userCommands[1], "second");
}

struct DefaultProgramCase {
  std::string line;
  std::string stored;
};

// The cases cover a plain value, switching off in capitals, an empty line that clears an earlier
// one, a value that merely begins with "off" and so counts as off, and a value cut to
// CONFIG_VALUE_MAX.
TEST_F(ConfigStore, DefaultProgram) {
  const DefaultProgramCase cases[] = {
      {"entr: e.exe\n", "e.exe"},
      {"entr: OFF\n", ""},
      {"entr: e.exe\nentr:\n", ""},
      {"entr: offline.exe\n", ""},
      {"entr: " + std::string(90, 'p') + "\n", std::string(CONFIG_VALUE_MAX, 'p')},
  };
  for (const DefaultProgramCase& c : cases) {
    // Without this reset a case could pass or fail on the program stored by the case before it,
    // because Read keeps earlier values.
    SetConfigDefaults();
    Read(c.line);
    EXPECT_EQ(std::string(g_defaultProgram), c.stored) << "with the line " << c.line;
  }
}

TEST_F(ConfigStore, PanePathsAreUpperCasedAndBounded) {
  Read("dirl: c:\\Temp\\\xe9t\xe9x\ndirr: d:\\" + std::string(200, 'z') + "\n");
  EXPECT_STREQ(g_startDirs[0].path, "C:\\TEMP\\\xe9T\xe9X") << "only ASCII letters change case";
  // Strictly less, because the closing zero needs a place in the store as well.
  EXPECT_LT(strlen(g_startDirs[1].path), (size_t)PANE_PATH_SIZE);
  // "dirr: d:\" takes 9 of the 127 characters, which leaves 118 of the 200 letters for the path.
  EXPECT_EQ(std::string(g_startDirs[1].path), "D:\\" + std::string(127 - 9, 'Z'))
      << "the value of a long line is what its first 127 characters hold";
}

// An extension opens with the first association in file order that begins with it, ASCII
// letters without regard to case; a Re-read replaces them all.
TEST_F(ConfigStore, AssociationsMatchTheirFirstLineByPrefix) {
  Read(".TXT: first.exe\n.txt: second.exe\n.c  : cc.exe\n.HTM: web.exe\nnote: x\n");
  // The extension asked for may be shorter than the one in the file, but not longer: ".HT" finds
  // the ".HTM" line, while ".HTML" finds nothing. The answer is the whole line with its case
  // unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {".txt", ".TXT: first.exe"}, {".Txt", ".TXT: first.exe"}, {".C", ".c  : cc.exe"},
      {".HT", ".HTM: web.exe"},    {".DOC", nullptr},           {".HTML", nullptr},
  };
  for (const auto& [extension, line] : cases) {
    const char* found = FindAssociation(extension);
    // EXPECT_STREQ takes null pointers: null equals only null, so the cases without an association
    // need no branch of their own.
    EXPECT_STREQ(found, line) << "a file with the extension " << extension;
  }
  // Unlike the user commands, which outlast a read that does not name them, the associations are
  // replaced as a set.
  Read(".doc: words.exe\n");
  EXPECT_EQ(FindAssociation(".txt"), nullptr) << "a Re-read kept an association it dropped";
  EXPECT_STREQ(FindAssociation(".DOC"), ".doc: words.exe");
}

// The icon is drawn by hand as text: every row must be whole and use the palette only.
TEST(ProgramIcon, IsAWholeSixteenColourPictureWithMask) {
  const ResourceModule& module = ProgramResources();
  ASSERT_EQ(module.iconCount, 1u);
  const IconRes& icon = module.icons[0];
  EXPECT_EQ(icon.id, 100);
  // The size checks are assertions because the loops below index the rows by these numbers.
  ASSERT_EQ(icon.width, 64);
  ASSERT_EQ(icon.height, 64);
  EXPECT_EQ(icon.hotX, 32);
  EXPECT_EQ(icon.hotY, 32);
  size_t transparent = 0;
  for (int row = 0; row < icon.height; ++row) {
    const std::string pixels = icon.rows[row];
    ASSERT_EQ(pixels.size(), 64u) << "icon row " << row;
    for (char c : pixels) {
      EXPECT_TRUE(c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))
          << "icon row " << row << " holds '" << c << "'";
      // The comparison adds 1 for each '.', the mask's transparent pixel. The total must lie above
      // 0 and below 2048, half of the 4096 pixels.
      transparent += c == '.';
    }
  }
  EXPECT_GT(transparent, 0u) << "the mask leaves nothing transparent";
  EXPECT_LT(transparent, 64u * 64u / 2) << "the picture is mostly transparent";
}

// The menu bar as the user reads it: each submenu with its items in order, a separator as
// "-", the sort submenu inside Options indented once more.
void FlattenMenu(const MenuRes& menu, const std::string& indent,
                 std::vector<std::string>& out) {
  for (size_t i = 0; i < menu.count; ++i) {
    const MenuItemRes& item = menu.items[i];
    // Separators are handled before the id and text are used, so they appear in the list only as
    // their mark.
    if (item.style & MIS_SEPARATOR) {
      out.push_back(indent + "-");
      continue;
    }
    out.push_back(indent + std::to_string(item.id) + " " + item.text);
    // The item goes in before its submenu, which puts each heading directly above its own items.
    if (item.submenu) FlattenMenu(*item.submenu, indent + "  ", out);
  }
}

TEST(ProgramMenu, HoldsEveryItemInOrder) {
  const ResourceModule& module = ProgramResources();
  ASSERT_EQ(module.menuCount, 1u);
  ASSERT_EQ(module.menus[0].id, 100);
  std::vector<std::string> shown;
  FlattenMenu(module.menus[0], "", shown);
  const std::vector<std::string> expected = {
      "202 ~Files",
      "  239 Set ~date & time...",
      "  206 Set ~attributes...",
      "  207 ~Size\tF4",
      "  203 ~Copy\tF5",
      "  204 ~Move\tF6",
      "  205 ~Erase\tF8",
      "  -",
      "  230 E~xit",
      "208 ~Window",
      "  209 ~Update\tF2",
      "  231 ~Drive...\tF12",
      "  247 Select all\tCtrl+S",
      "  248 Unselect all\tCtrl+U",
      "  -",
      "  210 ~Compare\tCtrl+C",
      "211 ~Miscellaneous",
      "  212 ~Find...\tCtrl+F",
      "  213 ~Make directory...\tF7",
      "  254 ~Create new file...",
      "  214 Type ~filename\tF9",
      "  215 Type ~pathname\tF11",
      "253 ~Sessions",
      "  250 ~OS/2 Window\tCtrl+O",
      "  251 ~DOS Full-screen\tCtrl+D",
      "  252 ~Win-OS/2\tCtrl+W",
      "240 ~Options",
      "  232 sort file ~windows by",
      "    235 ~name",
      "    236 ~extension",
      "    237 ~size",
      "    238 ~date & time",
      "    234 ~unsorted",
      "  241 check before ~erasing",
      "  242 ~update before compare",
      "  243 ~select selects subdirs",
      "  246 ~full drive information",
      "  255 file ~ops display names",
      "  256 pause after p~rograms",
      "  257 pause after c~ommands",
      "  -",
      "  249 ~Re-read ini file\tCtrl+R",
      "216 ~Programs",
      "  217 Program  1\tCtrl+F1",
      "  218 Program  2\tCtrl+F2",
      "  219 Program  3\tCtrl+F3",
      "  220 Program  4\tCtrl+F4",
      "  221 Program  5\tCtrl+F5",
      "  222 Program  6\tCtrl+F6",
      "  223 Program  7\tCtrl+F7",
      "  224 Program  8\tCtrl+F8",
      "  225 Program  9\tCtrl+F9",
      "  226 Program 10\tCtrl+F10",
      "  227 Program 11\tCtrl+F11",
      "  228 Program 12\tCtrl+F12",
  };
  // The whole lists are compared, so a missing, added, moved or reworded item fails, as does one
  // with a changed id.
  EXPECT_EQ(shown, expected);
  for (size_t i = 0; i < module.menus[0].count; ++i) {
    EXPECT_EQ(module.menus[0].items[i].attribute, 0) << "a menu bar item starts checked";
  }
}

// The key a menu item shows after its tab ("F4", "Ctrl+S", "Ctrl+F12") as the
// accelerator entries that must give it: a Ctrl letter in both cases, so that Shift and
// Caps Lock do not matter.
std::vector<std::tuple<USHORT, USHORT, USHORT>> AcceleratorsFor(USHORT cmd,
                                                                const std::string& keyText) {
  std::string key = keyText;
  USHORT ctrl = 0;
  if (key.rfind("Ctrl+", 0) == 0) {
    ctrl = AF_CONTROL;
    key = key.substr(5);
  }
  // The digit tells a function key from the letter F: "F4" and "Ctrl+F12" enter here, while
  // "Ctrl+F" has only "F" left and goes on to the letter branch.
  if (key.size() >= 2 && key[0] == 'F' && isdigit((unsigned char)key[1])) {
    // For "Ctrl+F12" the key is VK_F1 + 12 - 1, eleven past VK_F1, with AF_CONTROL added to the
    // virtual key flag.
    return {
        {cmd, (USHORT)(AF_VIRTUALKEY | ctrl), (USHORT)(VK_F1 + std::stoi(key.substr(1)) - 1)}};
  }
  // A letter is accepted only with Ctrl. "Ctrl+S" gives two entries, one for 's' and one for 'S'.
  if (key.size() == 1 && ctrl != 0 && isupper((unsigned char)key[0])) {
    return {{cmd, (USHORT)(AF_CHAR | ctrl), (USHORT)tolower((unsigned char)key[0])},
            {cmd, (USHORT)(AF_CHAR | ctrl), (USHORT)key[0]}};
  }
  ADD_FAILURE() << "menu item " << cmd << " shows the key \"" << keyText
                << "\", which no accelerator can give";
  // The failure is already recorded; the empty list lets the caller go on and check the remaining
  // items.
  return {};
}

void CollectMenuKeys(const MenuRes& menu,
                     std::vector<std::tuple<USHORT, USHORT, USHORT>>& out) {
  for (size_t i = 0; i < menu.count; ++i) {
    const MenuItemRes& item = menu.items[i];
    // The submenu is searched before the text is looked at, so keys below an item without text or
    // without a tab are still collected.
    if (item.submenu) CollectMenuKeys(*item.submenu, out);
    if (item.text == nullptr) continue;
    const char* tab = strchr(item.text, '\t');
    if (tab == nullptr) continue;
    for (const auto& entry : AcceleratorsFor(item.id, tab + 1)) out.push_back(entry);
  }
}

// Every key a menu item shows works, and no key works that no menu item shows.
TEST(ProgramAccelerators, AreTheKeysTheMenuShows) {
  const ResourceModule& module = ProgramResources();
  ASSERT_EQ(module.accelTableCount, 1u);
  const AccelTableRes& table = module.accelTables[0];
  EXPECT_EQ(table.id, 100);
  std::vector<std::tuple<USHORT, USHORT, USHORT>> keys;
  for (size_t i = 0; i < table.count; ++i) {
    keys.emplace_back(table.entries[i].cmd, table.entries[i].fs, table.entries[i].key);
  }
  std::vector<std::tuple<USHORT, USHORT, USHORT>> shown;
  CollectMenuKeys(module.menus[0], shown);
  // The table and the menu walk have their own orders, so both lists are sorted by command, flags
  // and key before they are compared.
  std::sort(keys.begin(), keys.end());
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(keys, shown) << "the accelerator table and the keys the menu shows differ";
  // Relies on the sort above: equal entries are neighbours only in a sorted list.
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end())
      << "a key is in the accelerator table twice";
}

// The whole main window, for what it does while a worker command runs.
class MainWindow : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // GoogleTest can call this again when the tests are repeated in one process. The flag keeps
    // the one window, which the tests of this suite share.
    static bool created = false;
    if (created) return;
    created = true;
    SetStartupDefaults();
    // The order matters: the message queue needs the anchor block, and the window needs the queue.
    g_hab = WinInitialize(0);
    g_hmq = WinCreateMsgQueue(g_hab, 0);
    ASSERT_TRUE(CreateMainWindow());
    WinSetWindowPos(g_hwndFrame, HWND_TOP, 0, 0, 600, 400,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
  }
  // The window and its globals live on between tests, so a busy state left behind would make the
  // next test's input be ignored.
  void TearDown() override { g_busy = 0; }
};

// The first WM_CHAR parameter as a key press: the scan code sits in the top byte, KC_SCANCODE
// marks it as valid, and the absence of KC_KEYUP means the key went down. Scan 15 gives 0x0F000000
// plus the flag.
MPARAM KeyFlags(UCHAR scan) { return MPFROMLONG(KC_SCANCODE | ((ULONG)scan << 24)); }

TEST_F(MainWindow, BusyClientSwallowsKeysAndNotifications) {
  WinSetFocus(HWND_DESKTOP, g_hwndLeftList);
  g_activePane = 0;
  g_busy = 1;
  // TRUE says the client handled the key, so it goes no further, although nothing visible happens.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(g_hwndClient, WM_CHAR, KeyFlags(15), MPVOID)), (ULONG)TRUE);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), g_hwndLeftList) << "Tab moved the focus while busy";
  EXPECT_EQ(LONGFROMMR(WinSendMsg(g_hwndClient, WM_CHAR, KeyFlags(1), MPVOID)), (ULONG)TRUE);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), g_hwndLeftList) << "Esc moved the focus while busy";
  WinSendMsg(g_hwndClient, WM_CONTROL, MPFROM2SHORT(ID_RIGHTLIST, LN_SETFOCUS),
             MPFROMHWND(g_hwndRightList));
  EXPECT_EQ(g_activePane, 0) << "a pane became active while busy";

  // The same Tab must work once the flag is cleared, which shows that the busy state held it back
  // and not a missing focus or handler.
  g_busy = 0;
  EXPECT_EQ(LONGFROMMR(WinSendMsg(g_hwndClient, WM_CHAR, KeyFlags(15), MPVOID)), (ULONG)TRUE);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), g_hwndRightList) << "Tab did not move the focus";
  EXPECT_EQ(g_activePane, 1);
}

// The TRUE beside the id makes the menu search its submenus too; the option items are not on the
// bar itself.
BOOL MenuItemChecked(USHORT id) {
  return SHORT1FROMMR(WinSendMsg(g_hwndMenu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE),
                                 MPFROMSHORT(MIA_CHECKED))) != 0;
}

// Every option: "on" and "off" in the file set it two ways, the menu shows what the file
// set, and the option's menu item toggles it and its check mark together.
TEST_F(MainWindow, EveryOptionRoundTripsThroughTheFileAndTheMenu) {
  const fs::path file =
      fs::temp_directory_path() / ("kestrand-options-" + std::to_string(getpid()) + ".ini");
  for (ULONG i = 0; i < g_optionCount; ++i) {
    const OPTIONDEF& option = g_optionTable[i];
    ULONG set[2] = {};
    for (int on = 0; on < 2; ++on) {
      const std::string line = std::string(option.key) + ": " + (on ? "on" : "off");
      std::ofstream(file, std::ios::binary) << line << "\n";
      SetConfigFileName(file.c_str(), TRUE);
      ReadConfigFile();
      SyncMenu();
      // Taken before the menu command below, which changes the flag. The test does not assume
      // which of the two words gives 1.
      set[on] = *option.flag;
      // An option without a menu item is tested only for "on" and "off" giving different values.
      if (option.menuId == 0) continue;
      EXPECT_EQ(MenuItemChecked(option.menuId), set[on] == 1)
          << "menu item " << option.menuId << " does not show \"" << line << "\"";
      WinSendMsg(g_hwndClient, WM_COMMAND, MPFROMSHORT(option.menuId), MPVOID);
      // An option with a menu item holds 0 or 1, so 1 - set[on] is the other state. The next read
      // overwrites the toggled value.
      EXPECT_EQ(*option.flag, 1 - set[on])
          << "menu item " << option.menuId << " did not toggle";
      EXPECT_EQ(MenuItemChecked(option.menuId), set[on] == 0)
          << "the check mark of menu item " << option.menuId << " did not follow the toggle";
    }
    EXPECT_NE(set[0], set[1]) << "\"" << option.key << ": on\" and \"" << option.key
                              << ": off\" set the same";
  }
  fs::remove(file);
}

TEST_F(MainWindow, KeyReleasesAndOtherKeysGoToDefaultProcessing) {
  WinSetFocus(HWND_DESKTOP, g_hwndLeftList);
  // The same scan code as a Tab press but with KC_KEYUP. If releases counted too, one stroke would
  // move the focus twice.
  WinSendMsg(g_hwndClient, WM_CHAR, MPFROMLONG(KC_SCANCODE | KC_KEYUP | (15u << 24)), MPVOID);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), g_hwndLeftList)
      << "the release of Tab moved the focus";
}

}  // namespace

int main(int argc, char** argv) {
  // The environment is set before any test runs, and the last argument replaces values inherited
  // from the shell. The drive and the profile point into a folder named after the process, so runs
  // side by side do not share them.
  setenv("KESTRAND_BACKEND", "headless", 1);
  const fs::path root =
      fs::temp_directory_path() / ("kestrand-unit-" + std::to_string(getpid()));
  fs::create_directories(root / "c");
  setenv("KESTRAND_DRIVES", ("C=" + (root / "c").string()).c_str(), 1);
  setenv("KESTRAND_PROFILE", (root / "profile").c_str(), 1);
  unsetenv("KESTRAND_SCRIPT");
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // With an error code, remove_all does not throw, so a failed clean-up cannot change the test
  // result.
  std::error_code ignored;
  fs::remove_all(root, ignored);
  // Ends the process with all its threads and passes the test result on as the exit code. Nothing
  // after it runs, so the folder is removed first.
  DosExit(EXIT_PROCESS, (ULONG)result);
}
