// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/script/script_driver.cpp: plays a script (KESTRAND_SCRIPT) on a thread of its
// own. Keys, clicks, drops, closing and sizing go through the same input path as the
// user's (InjectInput, into the one ordered input queue); dumps read the controls through
// their messages; waits watch the queues of every thread that has one.
#include "platform/pm/script/script_driver.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "platform/dos/dos.h"
#include "platform/pm/core/keys.h"
#include "platform/pm/core/script_access.h"
#include "platform/pm/paint/cp850.h"
#include "platform/pm/paint/png.h"
#include "platform/pm/script/script_line.h"
#include "platform/pm/script/transcript.h"

namespace pm {

namespace {

using Clock = std::chrono::steady_clock;

// How long the whole system must stay idle before `wait` counts it as waiting for the
// user: a thread that was just started has not made its queue yet.
constexpr auto kSettleTime = std::chrono::milliseconds(50);

// Ends the whole process with exit code 3, the code also used for a script file that cannot be
// opened. The waits release the state lock before calling it.
[[noreturn]] void TimedOut(const std::string& what) {
  WriteTranscriptLine("timeout: " + what);
  DosExit(EXIT_PROCESS, 3);
}

// Only writes the line; the script goes on with its next command. Handlers write "return
// Error(...)" to give up on the current one.
void Error(const std::string& text) { WriteTranscriptLine("error: " + text); }

// Base 0 lets the prefix choose the base: "16" and "0x10" are both 16, while "010" is 8. The whole
// word has to be a number, so "12a" gives nothing.
std::optional<ULONG> ParseNumber(const std::string& word) {
  if (word.empty()) return std::nullopt;
  char* end = nullptr;
  unsigned long value = std::strtoul(word.c_str(), &end, 0);
  // strtoul accepts a minus sign and wraps the value round, so a leading "-" is refused here.
  if (*end || word[0] == '-') return std::nullopt;
  return static_cast<ULONG>(value);
}

class ScriptDriver {
 public:
  ScriptDriver(std::vector<std::string> lines, int timeoutSeconds)
      : lines_(std::move(lines)), timeout_(std::chrono::seconds(timeoutSeconds)) {}

  void run() {
    for (const std::string& raw : lines_) {
      std::optional<ScriptLine> line = ParseScriptLine(raw);
      if (!line) continue;
      current_ = line->line;
      play(*line);
    }
    current_ = closed_ ? "close" : "end of script";
    if (!closed_) closeMainWindow();
    // The program ends by itself now; if it does not, the script has hung it.
    waitFor([] { return false; });
  }

 private:
  // Waits until the condition (checked with the lock held) holds, or ends the program.
  void waitFor(const std::function<bool()>& condition) {
    if (!WaitForDesktop(condition, Clock::now() + timeout_)) TimedOut(current_);
  }

  void waitIdle() {
    auto deadline = Clock::now() + timeout_;
    for (;;) {
      if (!WaitForDesktop(DesktopIdleLocked, deadline)) TimedOut(current_);
      if (DesktopStays(DesktopIdleLocked, Clock::now() + kSettleTime)) return;
      if (Clock::now() >= deadline) TimedOut(current_);
    }
  }

  void play(const ScriptLine& line) {
    const std::vector<std::string>& args = line.args;
    switch (line.command) {
      case ScriptCommand::kKey:
        return key(args[0]);
      case ScriptCommand::kType:
        return type(line.text);
      case ScriptCommand::kClick:
      case ScriptCommand::kDoubleClick:
        return click(args, line.command == ScriptCommand::kDoubleClick);
      case ScriptCommand::kPush:
        return push(args[0]);
      case ScriptCommand::kHover:
        return hover(args);
      case ScriptCommand::kMenu:
        return menu(args[0]);
      case ScriptCommand::kAnswer:
        return answer(args[0]);
      case ScriptCommand::kWait:
        return waitIdle();
      case ScriptCommand::kAwait:
        return await(args[0]);
      case ScriptCommand::kGone:
        return gone(args[0]);
      case ScriptCommand::kDump:
        return dump(args);
      case ScriptCommand::kWhere:
        return where(args);
      case ScriptCommand::kScreenshot:
        return screenshot(line.text);
      case ScriptCommand::kDrop:
        return drop(line);
      case ScriptCommand::kClose:
        closeMainWindow();
        closed_ = true;
        return;
      case ScriptCommand::kResize:
        return resize(args[0], args[1]);
      case ScriptCommand::kSleep:
        return sleep(args[0]);
      case ScriptCommand::kUnreadable:
        break;
    }
    Error("cannot read \"" + line.line + "\"");
  }

  // --- keys --------------------------------------------------------------------------

  void press(const KeyInfo& info, USHORT shiftFlags) {
    // One event for the key going down and one for it coming up. The shift keys get no events of
    // their own; they appear only as flags on these two.
    for (bool release : {false, true}) {
      InputEvent input;
      input.kind = InputEvent::Kind::Key;
      input.key = MakeKeyInput(info, shiftFlags, release);
      InjectInput(std::move(input));
    }
  }

  void key(std::string name) {
    USHORT flags = 0;
    for (;;) {
      // The prefixes are stripped one at a time, in any order: "Ctrl+Shift+F1" leaves "F1" with
      // both flags. The size test requires something after the prefix, so "Ctrl++" still means
      // Ctrl with the plus key.
      if (name.rfind("Ctrl+", 0) == 0 && name.size() > 5) {
        flags |= KC_CTRL;
        name.erase(0, 5);
      } else if (name.rfind("Shift+", 0) == 0 && name.size() > 6) {
        flags |= KC_SHIFT;
        name.erase(0, 6);
      } else if (name.rfind("Alt+", 0) == 0 && name.size() > 4) {
        flags |= KC_ALT;
        name.erase(0, 4);
      } else {
        break;
      }
    }
    // A single character is looked up by what the layout produces, anything longer by key name.
    if (name.size() == 1) {
      auto found = FindKeyForCharacter(name[0]);
      if (!found) return Error("no key gives \"" + name + "\"");
      // Shift is added when the character needs it, even if the script did not name it.
      press(*found->key, flags | (found->shift ? KC_SHIFT : 0));
      return;
    }
    const KeyInfo* info = FindKeyByName(name);
    if (!info) return Error("no key named \"" + name + "\"");
    press(*info, flags);
  }

  // Converts the text to code page 850 first, so that each byte is one character to press.
  void type(const std::string& utf8) {
    for (char c : Utf8TextToCp850(utf8)) {
      if (auto found = FindKeyForCharacter(c)) {
        press(*found->key, found->shift ? KC_SHIFT : 0);
        continue;
      }
      // A character no key of the layout gives (an accented letter): the character alone.
      for (bool release : {false, true}) {
        InputEvent input;
        input.kind = InputEvent::Kind::Key;
        input.key.flags = KC_CHAR | (release ? KC_KEYUP : 0);
        // The cast keeps a code above 127, such as 0x82 for é, from going in as a negative number
        // where char is signed.
        input.key.character = static_cast<UCHAR>(c);
        InjectInput(std::move(input));
      }
    }
  }

  // --- the mouse ---------------------------------------------------------------------

  struct Target {
    HWND topLevel = NULLHANDLE;
    LONG x = 0, y = 0;  // in the top-level window
  };

  std::optional<Target> pointIn(HWND hwnd, LONG localX, LONG localY) {
    std::optional<WindowFacts> w = FactsOf(hwnd);
    if (!w || !w->topLevel) return std::nullopt;
    return Target{w->topLevel, w->inTopLevel.xLeft + localX, w->inTopLevel.yBottom + localY};
  }

  // A point of the window that the window itself takes (not one of its children).
  std::optional<Target> ownPoint(HWND hwnd) {
    std::optional<WindowFacts> w = FactsOf(hwnd);
    if (!w) return std::nullopt;
    const LONG cx = w->cx, cy = w->cy;
    auto centre = pointIn(hwnd, cx / 2, cy / 2);
    if (!centre) return centre;
    for (int gy = 1; gy < 8; ++gy) {
      for (int gx = 1; gx < 8; ++gx) {
        auto p = pointIn(hwnd, cx * gx / 8, cy * gy / 8);
        if (p && WindowAtPoint(p->topLevel, p->x, p->y) == hwnd) return p;
      }
    }
    return centre;
  }

  void mouse(const Target& t, MouseAction action, USHORT flags) {
    InputEvent input;
    input.kind = InputEvent::Kind::Mouse;
    input.mouse.topLevel = t.topLevel;
    input.mouse.x = t.x;
    input.mouse.y = t.y;
    input.mouse.action = action;
    input.mouse.keyFlags = flags;
    InjectInput(std::move(input));
  }

  void clickAt(const Target& t, bool doubleClick, USHORT flags) {
    // The pointer is moved to the place before the button goes down, as it would be with a real
    // mouse.
    mouse(t, MouseAction::Move, flags);
    mouse(t, MouseAction::Down, flags);
    mouse(t, MouseAction::Up, flags);
    if (doubleClick) {
      // Takes the place of the second Down: a double click is Down, Up, DoubleClick, Up.
      mouse(t, MouseAction::DoubleClick, flags);
      mouse(t, MouseAction::Up, flags);
    }
  }

  HWND control(const std::string& word) {
    auto id = ParseNumber(word);
    if (!id) {
      Error("\"" + word + "\" is not a window id");
      return NULLHANDLE;
    }
    HWND hwnd = FindShownWindow(*id);
    if (!hwnd) Error("no window " + word);
    return hwnd;
  }

  std::string classOf(HWND hwnd) {
    std::optional<WindowFacts> w = FactsOf(hwnd);
    return w ? w->className : "";
  }

  // The point of item `item` of a list box (or of a combination box's list), scrolled
  // into view first.
  std::optional<Target> itemPoint(HWND hwnd, SHORT item) {
    HWND list = hwnd;
    if (classOf(hwnd) == WC_COMBOBOX) {
      list = WinWindowFromID(hwnd, CBID_LIST);
      if (!list) return std::nullopt;
      if (!SendFromOutside(hwnd, CBM_ISLISTSHOWING, nullptr, nullptr)) {
        SendFromOutside(hwnd, CBM_SHOWLIST, MPFROMSHORT(TRUE), nullptr);
      }
    } else if (classOf(hwnd) != WC_LISTBOX) {
      return std::nullopt;
    }
    // The list box says where its rows are (its frame and scroll bars left out).
    RECTL row{};
    auto inView = [&] {
      return SendFromOutside(list, LM_QUERYITEMRECT, MPFROMSHORT(item), &row) != nullptr;
    };
    if (!inView()) {
      SendFromOutside(list, LM_SETTOPINDEX, MPFROMSHORT(item), nullptr);
      if (!inView()) return std::nullopt;
    }
    const LONG width = row.xRight - row.xLeft;
    return pointIn(list, row.xLeft + std::min<LONG>(4, width / 2),
                   (row.yBottom + row.yTop) / 2);
  }

  // Where a click on the control (or its item) would land, for tools that click from
  // outside: units from the top left of its top-level window.
  void where(const std::vector<std::string>& args) {
    HWND hwnd = control(args[0]);
    if (!hwnd) return;
    std::optional<ULONG> item;
    if (args.size() == 2) {
      item = ParseNumber(args[1]);
      if (!item) return Error("cannot read \"" + current_ + "\"");
    }
    waitInputDelivered();
    std::optional<Target> t =
        item ? itemPoint(hwnd, static_cast<SHORT>(*item)) : ownPoint(hwnd);
    if (!t) return Error("no place for \"" + current_ + "\"");
    std::optional<WindowFacts> top = FactsOf(t->topLevel);
    const LONG height = top ? top->cy : 0;
    WriteTranscriptLine(current_.substr(current_.find("where")) + " x=" + std::to_string(t->x) +
                        " y=" + std::to_string(height - 1 - t->y));
  }

  void click(const std::vector<std::string>& args, bool doubleClick) {
    HWND hwnd = control(args[0]);
    if (!hwnd) return;
    USHORT flags = 0;
    std::optional<ULONG> item;
    // The words after the window id may come in any order: the two modifiers and one item number.
    // A second number or any other word is an error, and nothing is clicked.
    for (size_t i = 1; i < args.size(); ++i) {
      if (args[i] == "+ctrl") {
        flags |= KC_CTRL;
      } else if (args[i] == "+shift") {
        flags |= KC_SHIFT;
      } else if (auto n = ParseNumber(args[i]); n && !item) {
        item = n;
      } else {
        return Error("cannot read \"" + current_ + "\"");
      }
    }
    // Earlier input must have arrived before the item's place is worked out.
    waitInputDelivered();
    std::optional<Target> t =
        item ? itemPoint(hwnd, static_cast<SHORT>(*item)) : ownPoint(hwnd);
    if (!t)
      return Error("no item " + std::to_string(item.value_or(0)) + " in window " + args[0]);
    clickAt(*t, doubleClick, flags);
  }

  // The pointer moves onto the control or its item and rests there.
  void hover(const std::vector<std::string>& args) {
    HWND hwnd = control(args[0]);
    if (!hwnd) return;
    std::optional<ULONG> item;
    if (args.size() == 2) {
      item = ParseNumber(args[1]);
      if (!item) return Error("cannot read \"" + current_ + "\"");
    }
    waitInputDelivered();
    std::optional<Target> t =
        item ? itemPoint(hwnd, static_cast<SHORT>(*item)) : ownPoint(hwnd);
    if (!t) return Error("no place for \"" + current_ + "\"");
    mouse(*t, MouseAction::Move, 0);
  }

  void push(const std::string& word) {
    HWND hwnd = control(word);
    if (!hwnd) return;
    // Ends without an error line if the window has gone since it was looked up.
    if (auto t = ownPoint(hwnd)) clickAt(*t, false, 0);
  }

  void waitInputDelivered() { waitFor(InputDeliveredLocked); }

  // --- menus, message boxes, windows -------------------------------------------------

  HWND menuBar() {
    for (HWND frame : {ActiveWindowNow(), MainFrameNow()}) {
      if (HWND bar = frame ? WinWindowFromID(frame, FID_MENU) : NULLHANDLE) return bar;
    }
    return NULLHANDLE;
  }

  void menu(const std::string& word) {
    auto id = ParseNumber(word);
    if (!id) return Error("\"" + word + "\" is not a menu item id");
    HWND bar = menuBar();
    if (!bar) return Error("no menu bar");
    ULONG item = *id;
    InputEvent input;
    input.kind = InputEvent::Kind::Task;
    input.task = [bar, item] {
      SendFromOutside(bar, MM_SELECTITEM, MPFROM2SHORT(item, TRUE), MPFROM2SHORT(0, TRUE));
    };
    InjectInput(std::move(input));
  }

  void answer(const std::string& name) {
    static const std::pair<const char*, ULONG> kButtons[] = {
        {"OK", MBID_OK},         {"Cancel", MBID_CANCEL}, {"Yes", MBID_YES},
        {"No", MBID_NO},         {"Retry", MBID_RETRY},   {"Abort", MBID_ABORT},
        {"Ignore", MBID_IGNORE}, {"Enter", MBID_ENTER}};
    ULONG id = 0;
    for (auto& [text, value] : kButtons) {
      if (name == text) id = value;
    }
    if (!id) return Error("no button \"" + name + "\" in message boxes");
    HWND box = NULLHANDLE;
    waitFor([&] {
      box = WaitingMessageBoxLocked();
      return box != NULLHANDLE;
    });
    HWND button = WinWindowFromID(box, id);
    if (!button) return Error("the message box has no " + name + " button");
    if (auto t = ownPoint(button)) clickAt(*t, false, 0);
    waitFor([box] { return DismissedLocked(box); });
  }

  void await(const std::string& word) {
    auto id = ParseNumber(word);
    if (!id) return Error("\"" + word + "\" is not a window id");
    const ULONG wanted = *id;
    waitFor([wanted] { return ShowsWithIdLocked(wanted); });
  }

  void gone(const std::string& word) {
    auto id = ParseNumber(word);
    if (!id) return Error("\"" + word + "\" is not a window id");
    const ULONG wanted = *id;
    waitFor([wanted] { return !ShowsWithIdLocked(wanted); });
  }

  // Lets time pass with the program left alone, as a user who waits.
  void sleep(const std::string& word) {
    auto ms = ParseNumber(word);
    if (!ms || *ms > 60000) return Error("\"" + word + "\" is no time of 0 to 60000 ms");
    std::this_thread::sleep_for(std::chrono::milliseconds(*ms));
  }

  void dump(const std::vector<std::string>& args) {
    // There is no wait here: the dump shows the state of the moment, so a script that needs its
    // earlier input handled puts `wait` before it.
    std::vector<std::string> lines;
    if (args[0] == "windows" && args.size() == 1) {
      lines = DumpWindows();
    } else if (args[0] == "menu" && args.size() == 2) {
      auto id = ParseNumber(args[1]);
      HWND bar = menuBar();
      if (!id) return Error("\"" + args[1] + "\" is not a menu item id");
      if (!bar) return Error("no menu bar");
      lines = DumpMenuItem(bar, *id);
    } else if (args.size() == 1) {
      HWND hwnd = control(args[0]);
      if (!hwnd) return;
      lines = DumpControl(hwnd);
    } else {
      return Error("cannot read \"" + current_ + "\"");
    }
    for (const std::string& line : lines) WriteTranscriptLine(line);
  }

  void screenshot(const std::string& path) {
    if (!WritePng(ComposeScreen(), path)) Error("cannot write " + path);
  }

  void drop(const ScriptLine& line) {
    const std::vector<std::string>& args = line.args;
    HWND hwnd = control(args[0]);
    if (!hwnd) return;
    waitInputDelivered();
    auto t = ownPoint(hwnd);
    if (!t) return;
    InputEvent input;
    // Color and font drops carry their place in the event's own fields, not in its mouse part.
    input.topLevel = t->topLevel;
    input.x = t->x;
    input.y = t->y;
    if (args[1] == "color" && args.size() == 3 && args[2].size() == 6) {
      char* end = nullptr;
      // Read as hexadecimal whatever the digits look like: "FF8000" gives 0xFF8000. The
      // six-character test above keeps the value within 24 bits, and the end pointer finds a
      // character that is no hex digit.
      input.rgb = static_cast<ULONG>(std::strtoul(args[2].c_str(), &end, 16));
      if (*end) return Error("\"" + args[2] + "\" is not a colour RRGGBB");
      input.kind = InputEvent::Kind::Color;
    } else if (args[1] == "font") {
      // Taken from the line's text and not from a single argument, because font names contain
      // spaces.
      input.font = Utf8TextToCp850(line.text);
      input.kind = InputEvent::Kind::Font;
    } else {
      return Error("cannot read \"" + line.line + "\"");
    }
    InjectInput(std::move(input));
  }

  void closeMainWindow() {
    HWND frame = MainFrameNow();
    if (!frame) return;
    InputEvent input;
    input.kind = InputEvent::Kind::Close;
    input.topLevel = frame;
    InjectInput(std::move(input));
  }

  void resize(const std::string& cxWord, const std::string& cyWord) {
    auto cx = ParseNumber(cxWord), cy = ParseNumber(cyWord);
    if (!cx || !cy) return Error("cannot read \"" + current_ + "\"");
    HWND frame = MainFrameNow();
    if (!frame) return Error("no main window");
    waitInputDelivered();
    std::optional<WindowFacts> f = FactsOf(frame);
    if (!f) return;
    std::optional<WindowFacts> client = FactsOf(WinWindowFromID(frame, FID_CLIENT));
    const LONG extra = f->cy - (client ? client->cy : f->cy);
    InputEvent input;
    input.rect =
        RECTL{f->x, f->y, f->x + static_cast<LONG>(*cx), f->y + static_cast<LONG>(*cy) + extra};
    input.kind = InputEvent::Kind::MoveSize;
    input.topLevel = frame;
    InjectInput(std::move(input));
  }

  std::vector<std::string> lines_;
  std::chrono::seconds timeout_;
  std::string current_;
  // Tells run() that the script has asked for the close itself.
  bool closed_ = false;
};

}  // namespace

// Does nothing unless KESTRAND_SCRIPT names a file.
void StartScriptDriverIfAsked() {
  const char* path = std::getenv("KESTRAND_SCRIPT");
  if (!path || !*path) return;
  // Done before the script thread starts, so the dialogs its commands open are recorded.
  WriteModalWindowsToTranscript();
  std::ifstream in(path);
  if (!in) {
    WriteTranscriptLine(std::string("error: cannot read the script ") + path);
    DosExit(EXIT_PROCESS, 3);
  }
  std::vector<std::string> lines;
  // The whole script is read here, on the caller's thread, so a file that cannot be opened ends
  // the program before any command is played.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  int timeout = 10;
  // A value that is not a positive number leaves the default of 10 seconds.
  if (const char* t = std::getenv("KESTRAND_SCRIPT_TIMEOUT"); t && std::atoi(t) > 0) {
    timeout = std::atoi(t);
  }
  // Detached, so nothing joins the thread and it lasts until the process ends. The lambda is
  // mutable so that its captured lines can be moved on into the driver.
  std::thread([lines = std::move(lines), timeout]() mutable {
    ScriptDriver(std::move(lines), timeout).run();
  }).detach();
}

}  // namespace pm
