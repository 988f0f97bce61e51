// SPDX-License-Identifier: GPL-3.0-or-later
// tests/desktop/x_desktop.h: an Xvfb display with a window manager on it (openbox, fluxbox
// or icewm, from KESTRAND_DESKTOP_WM), the program started on it, and the X tools (xdotool,
// xprop, xwininfo, wmctrl) that drive it and read the window manager's view of its windows.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

namespace fs = std::filesystem;

// The window manager the tests run under: KESTRAND_DESKTOP_WM, openbox when unset.
std::string WindowManager();

// The tools the tests need that are not on this machine (empty: all there).
std::string MissingTools();

// A started process, killed and reaped when the object goes.
class Process {
 public:
  // fd3, when given, is the child's file descriptor 3.
  Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
          const fs::path& cwd = {}, const fs::path& output = "/dev/null", int fd3 = -1);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool started() const { return pid_ > 0; }
  // The exit status once it has ended within the time (-1: still running or killed).
  int waitExit(std::chrono::milliseconds within);
  void stop();

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

// Runs a tool on the display and hands back its standard output ("" when it fails).
std::string Tool(const std::string& display, const std::vector<std::string>& argv,
                 int* status = nullptr);

// Waits until the predicate holds, checking every 50 ms; false when it never did.
bool WaitFor(const std::function<bool()>& holds, std::chrono::milliseconds within);

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;  // the inside of the window, on the screen
  bool operator==(const Geometry&) const = default;
};

// An X server (Xvfb) of its own with the window manager managing it.
class Desktop {
 public:
  Desktop(int width, int height);
  ~Desktop();
  bool ready() const { return ready_; }
  // Why it is not ready.
  const std::string& failure() const { return failure_; }
  const std::string& display() const { return display_; }

  std::string tool(const std::vector<std::string>& argv) const { return Tool(display_, argv); }

  // Visible windows whose name matches the regular expression (xdotool's search).
  std::vector<unsigned long> windows(const std::string& nameRegex) const;
  unsigned long activeWindow() const;
  std::optional<Geometry> geometry(unsigned long window) const;
  // The window manager's frame around the window: left, right, top, bottom.
  std::vector<long> frameExtents(unsigned long window) const;
  std::string property(unsigned long window, const std::string& name) const;
  // The managed windows from the bottom of the stack to the top.
  std::vector<unsigned long> stacking() const;
  // How often the active window changes while the time passes.
  int activeWindowChanges(std::chrono::milliseconds during) const;

  // Asks the window manager to maximise the window or to give it its place back.
  void setMaximized(unsigned long window, bool maximized) const;
  void click(int x, int y, const std::string& modifier = "") const;
  void keys(const std::string& keys) const;

 private:
  bool start(int width, int height);

  std::string display_;
  std::optional<Process> server_;
  std::optional<Process> windowManager_;
  fs::path home_;  // the window manager's own settings, made afresh
  bool ready_ = false;
  std::string failure_;
};

// A temporary folder with the drive, profile and transcript of one run of the program.
class Workspace {
 public:
  Workspace();
  ~Workspace();
  const fs::path& root() const { return root_; }
  fs::path drive() const { return root_ / "c"; }
  fs::path profile() const { return root_ / "profile"; }
  fs::path transcript() const { return root_ / "transcript.txt"; }
  fs::path script() const { return root_ / "script.txt"; }

 private:
  fs::path root_;
};

// The program on a desktop, under a script that writes what the tests need to know (the
// script's steps wait for the windows they name; the tests drive everything else).
class Program {
 public:
  Program(const Desktop& desktop, const Workspace& workspace, int scale,
          const std::vector<std::string>& script);
  ~Program();
  bool started() const { return process_ && process_->started(); }
  // The frame's native window once it is shown, the window manager has framed it and
  // given it the keyboard, and its place has settled.
  std::optional<unsigned long> waitForFrame();
  // The first line of the transcript that begins with the prefix, waiting for it.
  std::optional<std::string> waitForLine(
      const std::string& prefix, std::chrono::milliseconds within = std::chrono::seconds(20));
  // The screen point of a "where" line's place in the top-level native window.
  std::optional<std::pair<int, int>> screenPoint(unsigned long topLevel,
                                                 const std::string& whereLine);
  int waitExit(std::chrono::milliseconds within) {
    return process_ ? process_->waitExit(within) : -1;
  }

 private:
  const Desktop& desktop_;
  const Workspace& workspace_;
  int scale_;
  std::optional<Process> process_;
};

}  // namespace desktop
