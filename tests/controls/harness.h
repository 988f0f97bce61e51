// SPDX-License-Identifier: GPL-3.0-or-later
// tests/controls/harness.h: a headless window system with one test window that owns the
// control under test and records what the control tells it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pm/pm.h"

namespace controls_test {

inline constexpr const char* kMonoFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
inline constexpr const char* kSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A notification or command that reached the test window.
struct Event {
  ULONG msg = 0;
  USHORT id = 0;
  USHORT code = 0;  // WM_CONTROL: the notification; WM_COMMAND: the source
  USHORT flag = 0;  // WM_COMMAND: fMouse
};

class ControlTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A child of the test window, owned by it.
  HWND Create(PCSZ windowClass, ULONG style, PCSZ text, LONG x, LONG y, LONG cx, LONG cy,
              ULONG id = 10, PVOID ctlData = nullptr);

  // Mouse and keys as the window system delivers them.
  static void Click(HWND hwnd, LONG x, LONG y, USHORT keyFlags = 0);
  static void DoubleClick(HWND hwnd, LONG x, LONG y);
  // A virtual key pressed and released; the result is the press's.
  static MRESULT Key(HWND hwnd, USHORT virtualKey, USHORT keyFlags = 0);
  static void Type(HWND hwnd, const std::string& text);
  static std::string Text(HWND hwnd);

  // Dispatches what was posted until now.
  void Pump();

  std::vector<Event> Events(ULONG msg) const;
  std::vector<USHORT> Codes(USHORT id) const;  // WM_CONTROL codes from that id
  // Keys that reached the test window (unused by the control), as virtual keys or chars.
  std::vector<USHORT> KeysSeen() const;
  void ClearEvents();

  HWND window_ = NULLHANDLE;
};

// The test window's recorder, process-wide since window procedures are plain functions.
std::vector<Event>& Recorded();
std::vector<USHORT>& RecordedKeys();

}  // namespace controls_test
