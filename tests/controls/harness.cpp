// SPDX-License-Identifier: GPL-3.0-or-later
// tests/controls/harness.cpp: the headless window system the control tests run in.
#include "controls/harness.h"

#include <cstdlib>
#include <filesystem>

#include "platform/pm/paint/font.h"

namespace controls_test {
namespace {

// Gives each control test a fresh parent window in a window system that is started once and shared
// by the whole test process. Input helpers send mouse and key messages straight to a control; the
// parent's procedure records what the control reports back, and the tests read those records
// through Events, Codes and KeysSeen. Messages that are posted rather than sent reach the records
// only once the queue is dispatched, which is the work of Pump.
constexpr ULONG UM_PUMPED = WM_USER + 0x777;
constexpr PCSZ kTestWindowClass = "ControlsTestWindow";

HAB g_hab = NULLHANDLE;
HMQ g_hmq = NULLHANDLE;
bool g_pumped = false;

// WM_CONTROL carries the control's id in the low half of mp1 and its code in the high half.
// WM_COMMAND has the id in mp1, and the source and the mouse flag in the two halves of mp2. Both
// are stored in the same Event fields.
MRESULT EXPENTRY TestWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CONTROL:
      Recorded().push_back({msg, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), 0});
      return MRFROMLONG(0);
    case WM_COMMAND:
      Recorded().push_back({msg, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)});
      return MRFROMLONG(0);
    case WM_CHAR: {
      const USHORT flags = SHORT1FROMMP(mp1);
      // Releases are skipped so that a keystroke is recorded once, as its virtual key if it has
      // one, otherwise as its character.
      if (!(flags & KC_KEYUP)) {
        RecordedKeys().push_back((flags & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2)
                                                         : SHORT1FROMMP(mp2));
      }
      return MRFROMLONG(TRUE);
    }
    case UM_PUMPED:
      g_pumped = true;
      return MRFROMLONG(0);
    // WinBeginPaint and WinEndPaint also validate the window; without them WM_PAINT would keep
    // coming back.
    case WM_PAINT: {
      RECTL rect;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
      WinFillRect(hps, &rect, SYSCLR_DIALOGBACKGROUND);
      WinEndPaint(hps);
      return MRFROMLONG(0);
    }
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Builds mp1 of WM_CHAR: flags in the low 16 bits, a repeat count of 1 above them, the scan code
// in the top byte. Flags 0x0006 with scan code 0 give 0x00010006.
MPARAM KeyFlags(USHORT flags, UCHAR scan) {
  return MPFROMLONG(static_cast<ULONG>(flags) | (1u << 16) | (static_cast<ULONG>(scan) << 24));
}

}  // namespace

std::vector<Event>& Recorded() {
  static std::vector<Event> events;
  return events;
}

std::vector<USHORT>& RecordedKeys() {
  static std::vector<USHORT> keys;
  return keys;
}

void ControlTest::SetUp() {
  if (g_hab == NULLHANDLE) {
    // The last argument 0 keeps a backend already chosen in the environment.
    setenv("KESTRAND_BACKEND", "headless", 0);
    // Known faces, so that sizes and pictures do not depend on fontconfig's choice.
    if (std::filesystem::exists(kMonoFile) && std::filesystem::exists(kSansFile)) {
      pm::Font::PinFaceFiles(kMonoFile, kSansFile);
    }
    g_hab = WinInitialize(0);
    g_hmq = WinCreateMsgQueue(g_hab, 0);
    WinRegisterClass(g_hab, kTestWindowClass, TestWindowProc, 0, 0);
  }
  ASSERT_NE(g_hmq, NULLHANDLE) << "the window system did not start";
  window_ = WinCreateWindow(HWND_DESKTOP, kTestWindowClass, "controls", WS_VISIBLE, 0, 0, 400,
                            300, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  ASSERT_NE(window_, NULLHANDLE);
  // Creating the window may itself cause messages, so the records are emptied last.
  ClearEvents();
}

void ControlTest::TearDown() {
  if (window_ != NULLHANDLE) WinDestroyWindow(window_);
  window_ = NULLHANDLE;
}

// The test window is both parent and owner, so the control is placed in its coordinates and
// reports to its procedure. A failure is an EXPECT because ASSERT cannot be used in a function
// that returns a value.
HWND ControlTest::Create(PCSZ windowClass, ULONG style, PCSZ text, LONG x, LONG y, LONG cx,
                         LONG cy, ULONG id, PVOID ctlData) {
  HWND hwnd = WinCreateWindow(window_, windowClass, text, style | WS_VISIBLE, x, y, cx, cy,
                              window_, HWND_TOP, id, ctlData, nullptr);
  EXPECT_NE(hwnd, NULLHANDLE) << "cannot create a " << windowClass;
  return hwnd;
}

// The messages bypass the queue and any hit testing: x and y are relative to hwnd and may lie
// outside it.
void ControlTest::Click(HWND hwnd, LONG x, LONG y, USHORT keyFlags) {
  WinSendMsg(hwnd, WM_BUTTON1DOWN, MPFROM2SHORT(x, y), MPFROM2SHORT(0, keyFlags));
  WinSendMsg(hwnd, WM_BUTTON1UP, MPFROM2SHORT(x, y), MPFROM2SHORT(0, keyFlags));
}

// A double click arrives as a full first click, then WM_BUTTON1DBLCLK in place of the second
// press, then a release.
void ControlTest::DoubleClick(HWND hwnd, LONG x, LONG y) {
  Click(hwnd, x, y);
  WinSendMsg(hwnd, WM_BUTTON1DBLCLK, MPFROM2SHORT(x, y), MPFROM2SHORT(0, 0));
  WinSendMsg(hwnd, WM_BUTTON1UP, MPFROM2SHORT(x, y), MPFROM2SHORT(0, 0));
}

// The result is that of the press; the release is sent only to complete the stroke. Space alone
// carries a character beside its virtual key.
MRESULT ControlTest::Key(HWND hwnd, USHORT virtualKey, USHORT keyFlags) {
  const USHORT flags = static_cast<USHORT>(KC_VIRTUALKEY | KC_SCANCODE | keyFlags);
  USHORT character = 0;
  if (virtualKey == VK_SPACE) character = ' ';
  MRESULT result =
      WinSendMsg(hwnd, WM_CHAR, KeyFlags(flags, 0), MPFROM2SHORT(character, virtualKey));
  WinSendMsg(hwnd, WM_CHAR, KeyFlags(static_cast<USHORT>(flags | KC_KEYUP | KC_PREVDOWN), 0),
             MPFROM2SHORT(character, virtualKey));
  return result;
}

void ControlTest::Type(HWND hwnd, const std::string& text) {
  for (char c : text) {
    const USHORT flags = KC_CHAR | KC_SCANCODE;
    WinSendMsg(hwnd, WM_CHAR, KeyFlags(flags, 0),
               MPFROM2SHORT(static_cast<UCHAR>(c), c == ' ' ? VK_SPACE : 0));
    WinSendMsg(hwnd, WM_CHAR, KeyFlags(static_cast<USHORT>(flags | KC_KEYUP), 0),
               MPFROM2SHORT(static_cast<UCHAR>(c), 0));
  }
}

std::string ControlTest::Text(HWND hwnd) {
  char buffer[512] = {};
  const LONG length = WinQueryWindowText(hwnd, sizeof buffer, buffer);
  return std::string(buffer, static_cast<size_t>(std::max<LONG>(length, 0)));
}

// The marker is posted behind whatever is already waiting, so when it arrives the messages posted
// earlier have been dispatched.
void ControlTest::Pump() {
  g_pumped = false;
  WinPostMsg(window_, UM_PUMPED, MPVOID, MPVOID);
  QMSG qmsg;
  while (!g_pumped && WinGetMsg(g_hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(g_hab, &qmsg);
}

std::vector<Event> ControlTest::Events(ULONG msg) const {
  std::vector<Event> out;
  for (const Event& e : Recorded()) {
    if (e.msg == msg) out.push_back(e);
  }
  return out;
}

std::vector<USHORT> ControlTest::Codes(USHORT id) const {
  std::vector<USHORT> out;
  for (const Event& e : Recorded()) {
    if (e.msg == WM_CONTROL && e.id == id) out.push_back(e.code);
  }
  return out;
}

std::vector<USHORT> ControlTest::KeysSeen() const { return RecordedKeys(); }

void ControlTest::ClearEvents() {
  Recorded().clear();
  RecordedKeys().clear();
}

}  // namespace controls_test
