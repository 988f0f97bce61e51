// SPDX-License-Identifier: GPL-3.0-or-later
// The error boxes reported from the worker thread and the main thread at the same time:
// each box shows the text its own caller formatted. The thread sanitizer build also
// fails this test when the two calls share a buffer.
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/main_window.h"

HWND g_hwndFrame = 100;

namespace {

struct ShownBox {
  std::string text;
  bool titled;
};

std::mutex g_boxesMutex;
std::vector<ShownBox> g_boxes;

}  // namespace

ULONG WinMessageBox(HWND, HWND, PCSZ text, PCSZ title, ULONG, ULONG) {
  std::lock_guard lock(g_boxesMutex);
  g_boxes.push_back({text, title != nullptr});
  return MBID_OK;
}

namespace {

constexpr int kBoxesEach = 300;

void ReportFrom(const char* who) {
  for (int i = 0; i < kBoxesEach; ++i) {
    if (i % 2 == 0) {
      ShowError("%s error = SYS%.4lu", who, static_cast<unsigned long>(i));
    } else {
      ShowMessage("T", MB_OK, "%s error = SYS%.4lu", who, static_cast<unsigned long>(i));
    }
  }
}

TEST(MessagesTest, BoxesFromTwoThreadsShowTheirOwnTexts) {
  g_boxes.clear();
  std::thread worker(ReportFrom, "copy C:\\WORKER\\A.TXT");
  ReportFrom("kill thread");
  worker.join();
  ASSERT_EQ(g_boxes.size(), 2u * kBoxesEach);
  int fromWorker = 0;
  for (const ShownBox& box : g_boxes) {
    const bool worker = box.text.rfind("copy C:\\WORKER\\A.TXT error = SYS", 0) == 0;
    const bool main = box.text.rfind("kill thread error = SYS", 0) == 0;
    EXPECT_TRUE(worker || main) << "a box showed a mixed-up text: \"" << box.text << "\"";
    const std::string number = box.text.substr(box.text.rfind("SYS") + 3);
    ASSERT_EQ(number.size(), 4u) << box.text;
    EXPECT_EQ(box.titled, std::stoi(number) % 2 == 1)
        << "the box \"" << box.text << "\" has the other call's title";
    fromWorker += worker ? 1 : 0;
  }
  EXPECT_EQ(fromWorker, kBoxesEach) << "boxes of the worker went missing or were doubled";
}

}  // namespace
