// SPDX-License-Identifier: GPL-3.0-or-later
// tests/sdl/smoke_test.cpp: real windows under Xvfb: the frame appears with its title, a
// key typed with xdotool reaches it (Tab moves the focus to the right pane), the screen
// shows the pale yellow panes, and Alt+F4 ends the program cleanly; at scale 2 the frame is
// twice as large, crisp, and a click reaches the line under the pointer. Skipped where
// Xvfb, xdotool or xwd are not installed.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "palette.h"
#include "platform/pm/paint/png.h"
#include "platform/pm/paint/surface.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "Kestrand/2 version 1.1 - by Morvathelin";
constexpr pm::Rgb kPaneYellow = 0xFFFFCC;
constexpr auto kDeadline = std::chrono::seconds(60);
constexpr auto kPollInterval = std::chrono::milliseconds(50);

std::optional<fs::path> FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const fs::path candidate = fs::path(dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// A child process with its standard output on a pipe; killed and reaped when it goes.
class Child {
 public:
  // An empty value in env takes the variable away; errorsToo puts standard error on the
  // same pipe.
  Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
        int extraFdInChild = -1, int extraFdTarget = -1, bool errorsToo = false) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (errorsToo) posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (extraFdInChild >= 0)
      posix_spawn_file_actions_adddup2(&actions, extraFdInChild, extraFdTarget);
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (!env.count(entry.substr(0, entry.find('=')))) envText.push_back(entry);
    }
    for (const auto& [k, v] : env) {
      if (!v.empty()) envText.push_back(k + "=" + v);
    }
    std::vector<char*> cargv, cenv;
    for (const auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);
    for (const auto& e : envText) cenv.push_back(const_cast<char*>(e.c_str()));
    cenv.push_back(nullptr);
    if (posix_spawn(&pid_, cargv[0], &actions, nullptr, cargv.data(), cenv.data()) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    out_ = out[0];
  }
  ~Child() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }

  // The next line of output, or std::nullopt at the deadline or the end of the output.
  std::optional<std::string> readLine(Clock::time_point deadline) {
    for (;;) {
      if (const size_t nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      char chunk[512];
      const ssize_t n = ::read(out_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  bool waitForLine(const std::string& wanted, Clock::time_point deadline) {
    while (auto line = readLine(deadline)) {
      if (*line == wanted) return true;
    }
    return false;
  }

  // Everything it writes until it ends, and its exit status (nullopt: still running at
  // the deadline).
  std::optional<int> waitForExit(Clock::time_point deadline) {
    while (Clock::now() < deadline) {
      int status = 0;
      const pid_t r = ::waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
      }
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) {
        char chunk[512];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n > 0) buffer_.append(chunk, static_cast<size_t>(n));
      }
    }
    return std::nullopt;
  }

  // All of the output until it closes (or the deadline).
  std::string readAll(Clock::time_point deadline) {
    std::string all;
    all.swap(buffer_);
    char chunk[65536];
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) break;
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      const ssize_t n = ::read(out_, chunk, sizeof chunk);
      if (n <= 0) break;
      all.append(chunk, static_cast<size_t>(n));
    }
    return all;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
  std::optional<int> status_;
};

// Runs a command to its end and hands back what it printed.
std::string Run(const std::vector<std::string>& argv,
                const std::map<std::string, std::string>& env) {
  Child child(argv, env);
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  std::string out = child.readAll(deadline);
  child.waitForExit(deadline);
  return out;
}

// An X server of its own on a free display. One that does not answer (another server on
// this machine may have its number) is started afresh, twice at most.
class Xvfb {
 public:
  explicit Xvfb(const std::string& screen = "1024x768x24") {
    for (int attempt = 0; attempt < 3 && display_.empty(); ++attempt) start(screen);
  }
  const std::string& display() const { return display_; }

 private:
  void start(const std::string& screen) {
    server_.reset();
    int ready[2];
    if (::pipe(ready) != 0) return;
    const auto xvfb = FindOnPath("Xvfb");
    if (!xvfb) return;
    server_ = std::make_unique<Child>(
        std::vector<std::string>{xvfb->string(), "-displayfd", "3", "-screen", "0", screen,
                                 "-nolisten", "tcp"},
        std::map<std::string, std::string>{}, ready[1], 3);
    ::close(ready[1]);
    std::string number;
    auto deadline = Clock::now() + kDeadline;
    while (Clock::now() < deadline) {
      pollfd p{ready[0], POLLIN, 0};
      if (::poll(&p, 1, 200) <= 0) continue;
      char c;
      if (::read(ready[0], &c, 1) != 1) break;
      if (c == '\n') break;
      number += c;
    }
    ::close(ready[0]);
    if (number.empty()) return;
    const auto xdotool = FindOnPath("xdotool");
    deadline = Clock::now() + std::chrono::seconds(10);
    while (xdotool && Clock::now() < deadline) {
      if (!Run({xdotool->string(), "getdisplaygeometry"}, {{"DISPLAY", ":" + number}})
               .empty()) {
        display_ = ":" + number;
        return;
      }
      std::this_thread::sleep_for(kPollInterval);
    }
  }

  std::unique_ptr<Child> server_;
  std::string display_;
};

// The whole screen, read through xwd (32 bits per pixel, TrueColor).
std::optional<pm::Surface> Screenshot(const std::string& display) {
  const std::string xwd =
      Run({FindOnPath("xwd")->string(), "-root", "-silent", "-display", display}, {});
  auto field = [&](int i) -> uint32_t {
    const auto* b = reinterpret_cast<const unsigned char*>(xwd.data()) + 4 * i;
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
  };
  if (xwd.size() < 100) return std::nullopt;
  const uint32_t headerSize = field(0), width = field(4), height = field(5),
                 byteOrder = field(7);
  // Pixels of 24 or 32 bits in the file's byte order; lines may be padded.
  const uint32_t bytesPerPixel = field(11) / 8, bytesPerLine = field(12), colours = field(19);
  const size_t start = headerSize + size_t{colours} * 12;
  if ((bytesPerPixel != 3 && bytesPerPixel != 4) ||
      start + size_t{bytesPerLine} * height > xwd.size())
    return std::nullopt;
  pm::Surface s(static_cast<int>(width), static_cast<int>(height));
  for (uint32_t y = 0; y < height; ++y) {
    const auto* row =
        reinterpret_cast<const unsigned char*>(xwd.data()) + start + size_t{y} * bytesPerLine;
    for (uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = row + bytesPerPixel * x;
      uint32_t v = 0;
      for (uint32_t i = 0; i < 3; ++i) {
        // Least significant byte first (byte order 0) or most significant first.
        const unsigned char byte = byteOrder == 0 ? p[i] : p[bytesPerPixel - 1 - i];
        v |= uint32_t{byte} << (8 * i);
      }
      s.row(static_cast<int>(y))[x] = v & 0xFFFFFF;
    }
  }
  return s;
}

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

std::optional<Geometry> WindowGeometry(const std::string& display, const std::string& window) {
  const std::string shell =
      Run({FindOnPath("xdotool")->string(), "getwindowgeometry", "--shell", window},
          {{"DISPLAY", display}});
  Geometry g;
  std::stringstream lines(shell);
  std::string line;
  int found = 0;
  while (std::getline(lines, line)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") g.x = value, ++found;
    if (key == "Y") g.y = value, ++found;
    if (key == "WIDTH") g.width = value, ++found;
    if (key == "HEIGHT") g.height = value, ++found;
  }
  if (found != 4 || g.width <= 0 || g.height <= 0) return std::nullopt;
  return g;
}

// The first visible window of that title that has a geometry (a window may go as it is
// found).
std::optional<Geometry> FindWindow(const std::string& display, const std::string& title,
                                   Clock::time_point deadline, std::string* window) {
  const auto xdotool = FindOnPath("xdotool")->string();
  while (Clock::now() < deadline) {
    std::stringstream ids(Run({xdotool, "search", "--onlyvisible", "--name", "^" + title + "$"},
                              {{"DISPLAY", display}}));
    while (std::getline(ids, *window)) {
      if (auto geometry = WindowGeometry(display, *window)) return geometry;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  return std::nullopt;
}

long CountColour(const pm::Surface& s, const Geometry& g, int fromX, int toX, pm::Rgb colour) {
  long count = 0;
  for (int y = std::max(g.y, 0); y < std::min(g.y + g.height, s.height()); ++y) {
    for (int x = std::max(g.x + fromX, 0); x < std::min(g.x + toX, s.width()); ++x) {
      if (s.pixel(x, y) == colour) ++count;
    }
  }
  return count;
}

long CountChanged(const pm::Surface& a, const pm::Surface& b, const Geometry& g, int fromX,
                  int toX) {
  long count = 0;
  for (int y = std::max(g.y, 0); y < std::min(g.y + g.height, a.height()); ++y) {
    for (int x = std::max(g.x + fromX, 0); x < std::min(g.x + toX, a.width()); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) ++count;
    }
  }
  return count;
}

struct Target {
  fs::path program;
  std::map<std::string, std::string> env;
  bool printsFocus;  // the demo says "focus right"
  int iconSize;      // the frame's icon, as the desktop sees it (0: not checked)
};

void SmokeTest(const Target& target) {
  for (const char* tool : {"Xvfb", "xdotool", "xwd"}) {
    if (!FindOnPath(tool))
      GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
  }
  Xvfb server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  const std::string& display = server.display();
  const auto xdotool = FindOnPath("xdotool")->string();
  std::map<std::string, std::string> env = target.env;
  env["DISPLAY"] = display;
  env["KESTRAND_SCALE"] = "1";
  env["KESTRAND_BACKEND"] = "sdl";
  // Under the address sanitizer, the libraries SDL loads for the desktop (D-Bus, X11
  // modules opened at run time) leave allocations at exit that are not ours; the unit
  // tests check our own code for leaks.
  const char* asan = std::getenv("ASAN_OPTIONS");
  env["ASAN_OPTIONS"] =
      std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
  Child program({target.program.string()}, env);
  ASSERT_TRUE(program.started()) << "cannot start " << target.program;
  const auto deadline = Clock::now() + kDeadline;

  std::string window;
  const std::optional<Geometry> geometry = FindWindow(display, kTitle, deadline, &window);
  ASSERT_TRUE(geometry.has_value()) << "no window titled \"" << kTitle << "\" appeared";
  const Geometry g = *geometry;
  if (const auto xprop = FindOnPath("xprop"); xprop && target.iconSize > 0) {
    const std::string size = std::to_string(target.iconSize);
    EXPECT_NE(Run({xprop->string(), "-id", window, "_NET_WM_ICON"}, {{"DISPLAY", display}})
                  .find("Icon (" + size + " x " + size + ")"),
              std::string::npos)
        << "the desktop was not given the frame's icon";
  }

  // The panes show once the first picture is presented.
  std::optional<pm::Surface> before;
  while (Clock::now() < deadline) {
    before = Screenshot(display);
    if (before && CountColour(*before, g, 0, g.width / 2, kPaneYellow) > 1000 &&
        CountColour(*before, g, g.width / 2, g.width, kPaneYellow) > 1000) {
      break;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  ASSERT_TRUE(before.has_value()) << "xwd gave no picture of the screen";
  EXPECT_GT(CountColour(*before, g, 0, g.width / 2, kPaneYellow), 1000)
      << "the left pane is not pale yellow on the screen";
  EXPECT_GT(CountColour(*before, g, g.width / 2, g.width, kPaneYellow), 1000)
      << "the right pane is not pale yellow on the screen";

  Run({xdotool, "windowfocus", "--sync", window}, {{"DISPLAY", display}});
  Run({xdotool, "key", "Tab"}, {{"DISPLAY", display}});
  if (target.printsFocus) {
    EXPECT_TRUE(program.waitForLine("focus right", deadline)) << "Tab did not move the focus";
  }
  long rightChanged = 0;
  std::optional<pm::Surface> after;
  while (Clock::now() < deadline && rightChanged == 0) {
    after = Screenshot(display);
    if (after) rightChanged = CountChanged(*before, *after, g, g.width / 2, g.width);
    if (rightChanged == 0) std::this_thread::sleep_for(kPollInterval);
  }
  EXPECT_GT(rightChanged, 0)
      << "after Tab the right pane looks the same: the focus did not move";
  if (after && std::getenv("KESTRAND_SMOKE_SCREENSHOT")) {
    pm::WritePng(*after, std::getenv("KESTRAND_SMOKE_SCREENSHOT"));
  }

  if (target.printsFocus) {
    // A window made by another thread shows too.
    Run({xdotool, "key", "F2"}, {{"DISPLAY", display}});
    EXPECT_TRUE(program.waitForLine("dialog shown", deadline));
    std::string dialog;
    while (dialog.empty() && Clock::now() < deadline) {
      std::stringstream ids(Run({xdotool, "search", "--onlyvisible", "--name", "^Demo dialog$"},
                                {{"DISPLAY", display}}));
      std::getline(ids, dialog);
      if (dialog.empty()) std::this_thread::sleep_for(kPollInterval);
    }
    EXPECT_FALSE(dialog.empty()) << "the window made by the second thread did not appear";
    Run({xdotool, "windowfocus", "--sync", window}, {{"DISPLAY", display}});

    // Ctrl+Alt+C opens the colour palette; pale yellow dragged onto the frame arrives there.
    Run({xdotool, "key", "ctrl+alt+c"}, {{"DISPLAY", display}});
    std::optional<Geometry> palette;
    while (!palette && Clock::now() < deadline) {
      std::stringstream ids(
          Run({xdotool, "search", "--onlyvisible", "--name", "^Colour palette"},
              {{"DISPLAY", display}}));
      std::string id;
      while (!palette && std::getline(ids, id)) palette = WindowGeometry(display, id);
      if (!palette) std::this_thread::sleep_for(kPollInterval);
    }
    ASSERT_TRUE(palette.has_value()) << "Ctrl+Alt+C opened no colour palette";
    const pm::sdl::Palette colours(pm::sdl::PaletteKind::Colour, 1);
    for (const auto& item : colours.items()) {
      if (item.rgb != kPaneYellow) continue;
      const int x = palette->x + (item.cell.xLeft + item.cell.xRight) / 2;
      const int y =
          palette->y + colours.height() - 1 - (item.cell.yBottom + item.cell.yTop) / 2;
      Run({xdotool, "mousemove", std::to_string(x), std::to_string(y), "mousedown", "1"},
          {{"DISPLAY", display}});
      Run({xdotool, "mousemove", std::to_string(g.x + 100), std::to_string(g.y + 100),
           "mouseup", "1"},
          {{"DISPLAY", display}});
    }
    std::optional<std::string> dropped;
    while ((dropped = program.readLine(deadline)) && dropped->rfind("colour ", 0) != 0) {
    }
    ASSERT_TRUE(dropped.has_value()) << "dragging a colour onto the frame dropped nothing";
    EXPECT_EQ(*dropped, "colour FFFFCC at 100," + std::to_string(g.height - 1 - 100));
    Run({xdotool, "windowfocus", "--sync", window}, {{"DISPLAY", display}});
  }

  if (!target.printsFocus) {
    // A dialog comes and goes (F12, the drive dialog; Esc): the keyboard comes back to the
    // frame by itself, as no window manager gives it back here.
    Run({xdotool, "key", "F12"}, {{"DISPLAY", display}});
    const auto dialogShown = [&] {
      return Run({xdotool, "search", "--onlyvisible", "--name", "^Kestrand/2$"},
                 {{"DISPLAY", display}});
    };
    // Esc as soon as the dialog shows: not a key is lost while it appears.
    bool shown = false;
    while (!(shown = !dialogShown().empty()) && Clock::now() < deadline) {
      std::this_thread::sleep_for(kPollInterval);
    }
    EXPECT_TRUE(shown) << "F12 showed no drive dialog";
    Run({xdotool, "key", "Escape"}, {{"DISPLAY", display}});
    while (!dialogShown().empty() && Clock::now() < deadline) {
      std::this_thread::sleep_for(kPollInterval);
    }
    EXPECT_TRUE(dialogShown().empty()) << "Esc did not end the drive dialog";
  }

  Run({xdotool, "key", "alt+F4"}, {{"DISPLAY", display}});
  const std::optional<int> status = program.waitForExit(deadline);
  ASSERT_TRUE(status.has_value()) << "the program did not end after Alt+F4";
  EXPECT_EQ(*status, 0) << "the program did not end cleanly";
}

// Without a display the program says so plainly and ends at once with a failure status,
// whether no display is named or the one named does not answer.
TEST(SdlSmoke, WithoutADisplayTheProgramSaysSoAndEnds) {
  if (!fs::exists(KESTRAND_PROGRAM))
    GTEST_SKIP() << "the program is not built: " << KESTRAND_PROGRAM;
  int unused = 300;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(unused))) ++unused;
  for (const std::string& display : {std::string(), ":" + std::to_string(unused)}) {
    Child program({KESTRAND_PROGRAM},
                  {{"DISPLAY", display},
                   {"WAYLAND_DISPLAY", ""},
                   {"KESTRAND_BACKEND", ""},
                   {"KESTRAND_SCRIPT", ""},
                   {"ASAN_OPTIONS", "detect_leaks=0"}},
                  -1, -1, true);
    ASSERT_TRUE(program.started());
    const auto deadline = Clock::now() + kDeadline;
    const std::optional<int> status = program.waitForExit(deadline);
    const std::string said = program.readAll(Clock::now() + std::chrono::seconds(5));
    const std::string what = display.empty() ? "no DISPLAY" : "DISPLAY=" + display;
    ASSERT_TRUE(status.has_value()) << what << ": the program hung without a display";
    EXPECT_NE(*status, 0) << what;
    EXPECT_NE(said.find("Kestrand/2 needs a graphical display (X11 or Wayland)"),
              std::string::npos)
        << what << ": " << said;
  }
}

TEST(SdlSmoke, DemoFrameTakesKeysAndEnds) { SmokeTest(Target{KESTRAND_SDL_DEMO, {}, true, 0}); }

// At scale 2 the demo's 640 x 400 frame is 1280 x 800 display pixels, in the middle of the
// display, each of its pixels a 2 x 2 block, and a click reaches the line under it.
void ScaledDemoTest() {
  for (const char* tool : {"Xvfb", "xdotool", "xwd"}) {
    if (!FindOnPath(tool))
      GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
  }
  constexpr int kScale = 2, kWidth = 640, kHeight = 400, kScreenW = 2048, kScreenH = 1536;
  Xvfb server(std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24");
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  const std::string& display = server.display();
  const auto xdotool = FindOnPath("xdotool")->string();
  const char* asan = std::getenv("ASAN_OPTIONS");
  Child program({KESTRAND_SDL_DEMO},
                {{"DISPLAY", display},
                 {"KESTRAND_SCALE", std::to_string(kScale)},
                 {"ASAN_OPTIONS", std::string(asan ? asan : "") + (asan && *asan ? ":" : "") +
                                      "detect_leaks=0"}});
  ASSERT_TRUE(program.started());
  const auto deadline = Clock::now() + kDeadline;
  std::string window;
  const std::optional<Geometry> geometry = FindWindow(display, kTitle, deadline, &window);
  ASSERT_TRUE(geometry.has_value()) << "no window titled \"" << kTitle << "\" appeared";
  const Geometry g = *geometry;
  EXPECT_EQ(g.width, kScale * kWidth) << "the frame is not twice as wide as at scale 1";
  EXPECT_EQ(g.height, kScale * kHeight) << "the frame is not twice as high as at scale 1";
  // Centred on a screen of 1024 x 768 units: the place is enlarged too.
  EXPECT_EQ(g.x, (kScreenW - kScale * kWidth) / 2) << "the frame is not in the middle";
  EXPECT_EQ(g.y, (kScreenH - kScale * kHeight) / 2) << "the frame is not in the middle";

  std::optional<pm::Surface> shot;
  while (Clock::now() < deadline) {
    shot = Screenshot(display);
    if (shot && CountColour(*shot, g, 0, g.width / 2, kPaneYellow) > 4000 &&
        CountColour(*shot, g, g.width / 2, g.width, kPaneYellow) > 4000) {
      break;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  ASSERT_TRUE(shot.has_value()) << "xwd gave no picture of the screen";
  ASSERT_GT(CountColour(*shot, g, 0, g.width, kPaneYellow), 8000)
      << "the panes are not pale yellow on the screen";
  long blurred = 0;
  for (int y = g.y; y + 1 < std::min(g.y + g.height, shot->height()); y += kScale) {
    for (int x = g.x; x + 1 < std::min(g.x + g.width, shot->width()); x += kScale) {
      const pm::Rgb c = shot->pixel(x, y);
      if (shot->pixel(x + 1, y) != c || shot->pixel(x, y + 1) != c ||
          shot->pixel(x + 1, y + 1) != c) {
        ++blurred;
      }
    }
  }
  EXPECT_EQ(blurred, 0) << "the enlarged picture is not made of 2 x 2 blocks: blurred or "
                           "shifted by a pixel";

  // The second line of the right pane: units 480,370 (origin bottom left), that is 29
  // units from the top; the odd display pixel inside that unit's block.
  Run({xdotool, "mousemove", std::to_string(g.x + 961), std::to_string(g.y + 59), "click", "1"},
      {{"DISPLAY", display}});
  EXPECT_TRUE(program.waitForLine("click 480,370", deadline))
      << "the click did not reach the frame at the point under the pointer";
  EXPECT_TRUE(program.waitForLine("select right 1", deadline))
      << "the click did not select the line under the pointer";

  Run({xdotool, "windowfocus", "--sync", window}, {{"DISPLAY", display}});
  Run({xdotool, "key", "alt+F4"}, {{"DISPLAY", display}});
  const std::optional<int> status = program.waitForExit(deadline);
  ASSERT_TRUE(status.has_value()) << "the demo did not end after Alt+F4";
  EXPECT_EQ(*status, 0);
}

TEST(SdlSmoke, DemoFrameAtScaleTwoIsTwiceAsLargeAndClicksLandOnTheirLine) { ScaledDemoTest(); }

TEST(SdlSmoke, ProgramFrameTakesKeysAndEnds) {
  if (!fs::exists(KESTRAND_PROGRAM))
    GTEST_SKIP() << "the program is not built: " << KESTRAND_PROGRAM;
  const fs::path tree =
      fs::temp_directory_path() / ("kestrand_smoke_" + std::to_string(::getpid()));
  fs::create_directories(tree / "c");
  fs::create_directories(tree / "d");
  fs::create_directories(tree / "config");
  // A file in each pane, so that the focus moving shows as the cursor moving.
  std::ofstream(tree / "c" / "readme.txt") << "left\n";
  std::ofstream(tree / "d" / "notes.txt") << "right\n";
  SmokeTest(
      Target{KESTRAND_PROGRAM,
             {{"KESTRAND_DRIVES", "C=" + (tree / "c").string() + ";D=" + (tree / "d").string()},
              {"KESTRAND_PROFILE", (tree / "config" / "profile").string()},
              {"XDG_CONFIG_HOME", (tree / "config").string()},
              {"KESTRAND_CONSOLE", "none"},
              {"KESTRAND_CONSOLE_LOG", (tree / "console.log").string()}},
             false,
             64});
  fs::remove_all(tree);
}

}  // namespace
