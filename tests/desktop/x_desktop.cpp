// SPDX-License-Identifier: GPL-3.0-or-later
// tests/desktop/x_desktop.cpp: Xvfb, the window manager, the program and the X tools for
// the desktop tests.
#include "x_desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "support/e2e.h"

// Starts the X server, the window manager and the program under test as child processes, and
// learns about the screen by running command-line X tools and parsing their text. Spawn is the one
// place where children are made; Process holds long-lived ones, while Tool runs a short one and
// collects its output. A Desktop must be ready before a Program starts on it, because the program
// gets its display number. X offers these tests no signal of completion, so progress is found by
// polling through WaitFor, with a time limit on each wait.
extern char** environ;

namespace desktop {

namespace {

using Clock = std::chrono::steady_clock;

bool OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (::access((fs::path(dir) / name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Inherits this process's variables except those named in env, then adds env's own. An empty value
// therefore removes a variable: {"DISPLAY", ""} leaves the child with no DISPLAY at all.
std::vector<std::string> Environment(const std::map<std::string, std::string>& env) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!env.count(entry.substr(0, entry.find('=')))) out.push_back(entry);
  }
  for (const auto& [k, v] : env) {
    if (!v.empty()) out.push_back(k + "=" + v);
  }
  return out;
}

// With outFd set, standard output goes there and standard error is dropped; otherwise both are
// appended to output. The file actions run in the child in the order they are added here. Returns
// -1 when nothing was started.
pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const fs::path& cwd, int outFd, const fs::path& output, int extraFd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Comes before descriptors 0 to 2 are replaced, which could overwrite extraFd. The copy made by
  // dup2 stays open across exec even though the caller's pipe is close-on-exec.
  if (extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (outFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  // Comes after the opens, so a relative output path is still taken from the parent's folder.
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  // cargv and cenv only point into argv and envText, so both must stay alive and unchanged until
  // the spawn call returns.
  std::vector<std::string> envText = Environment(env);
  std::vector<char*> cargv, cenv;
  for (const auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
  cargv.push_back(nullptr);
  for (auto& e : envText) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Takes the first number after "name:", so "Width: 640" gives 640. A missing field gives 0, which
// the caller can't tell from a real zero. The name goes into the regular expression unescaped.
int Field(const std::string& text, const std::string& name) {
  const std::regex re(name + ":\\s*(-?\\d+)");
  std::smatch m;
  return std::regex_search(text, m, re) ? std::stoi(m[1]) : 0;
}

}  // namespace

// A variable that is set but empty counts as unset.
std::string WindowManager() {
  const char* chosen = std::getenv("KESTRAND_DESKTOP_WM");
  return chosen && *chosen ? chosen : "openbox";
}

std::string MissingTools() {
  std::string missing;
  for (const std::string& tool :
       {std::string("Xvfb"), WindowManager(), std::string("xdotool"), std::string("xprop"),
        std::string("xwininfo"), std::string("wmctrl")}) {
    if (!OnPath(tool)) missing += (missing.empty() ? "" : ", ") + tool;
  }
  return missing;
}

// The caller keeps its own copy of fd3 and has to close it. A failed start leaves pid_ at -1,
// which turns stop() into a no-op.
Process::Process(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& env, const fs::path& cwd,
                 const fs::path& output, int fd3)
    : pid_(Spawn(argv, env, cwd, -1, output, fd3)) {}

Process::~Process() { stop(); }

// Looks at least once, even with a time of zero. The result -1 covers a timeout, an end by a
// signal and a process that never started.
int Process::waitExit(std::chrono::milliseconds within) {
  if (pid_ <= 0) return status_;
  const auto deadline = Clock::now() + within;
  for (;;) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // Once reaped, the number may be given to another process, so it is forgotten here and no
      // later stop() can signal a stranger. status_ answers later calls.
      pid_ = -1;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return status_;
    }
    if (Clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void Process::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // Death by SIGTERM also gives -1, but then waitExit has already cleared pid_; a pid_ still above
  // 0 means the process is running. SIGKILL can't be ignored, so the wait after it may block.
  if (waitExit(std::chrono::seconds(3)) == -1 && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
}

// Has no time limit: it reads until every copy of the pipe's write end is closed. If the pipe
// can't be made, status is left untouched, so callers set it to a failure value first.
std::string Tool(const std::string& display, const std::vector<std::string>& argv,
                 int* status) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return "";
  const pid_t pid = Spawn(argv, {{"DISPLAY", display}}, {}, out[1], {});
  ::close(out[1]);
  std::string text;
  char buffer[4096];
  // Reading ends only because the parent has closed its own write end. It has to come before
  // waitpid, or a tool that fills the pipe would block while the parent waits for it to exit.
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(out[0]);
  int raw = 0;
  if (pid > 0) ::waitpid(pid, &raw, 0);
  const int code = pid > 0 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  if (status) *status = code;
  return code == 0 ? text : "";
}

// The predicate runs at least once and is not interrupted, so a slow one can stretch the wait
// beyond the limit.
bool WaitFor(const std::function<bool()>& holds, std::chrono::milliseconds within) {
  const auto deadline = Clock::now() + within;
  for (;;) {
    if (holds()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// failure_ keeps the text of an earlier attempt even when a later one succeeds, so it means
// something only while ready() is false.
Desktop::Desktop(int width, int height) {
  // A server that does not answer (another one on this machine may have its number) or a
  // window manager that never comes up is started afresh, twice at most.
  for (int attempt = 0; attempt < 3 && !ready_; ++attempt) ready_ = start(width, height);
}

bool Desktop::start(int width, int height) {
  // A retry first clears away the previous attempt: the window manager before the server it is a
  // client of, and its folder only after it has stopped writing there.
  windowManager_.reset();
  server_.reset();
  std::error_code ec;
  if (!home_.empty()) fs::remove_all(home_, ec);
  // The server picks a free display number and writes it to fd 3 once it is ready.
  int numberPipe[2];
  if (::pipe2(numberPipe, O_CLOEXEC) != 0) return false;
  server_.emplace(
      std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0",
                               std::to_string(width) + "x" + std::to_string(height) + "x24",
                               "-nolisten", "tcp"},
      std::map<std::string, std::string>{}, fs::path{}, "/dev/null", numberPipe[1]);
  ::close(numberPipe[1]);
  // Reads up to the newline, so "99" becomes display ":99". If Xvfb dies first, its end of the
  // pipe closes and the loop stops with an empty number instead of hanging.
  std::string number;
  char c;
  while (::read(numberPipe[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(numberPipe[0]);
  if (number.empty()) {
    failure_ = "Xvfb gave no display number";
    return false;
  }
  display_ = ":" + number;
  // Only the exit status counts here; it shows that the server accepts a connection. The text
  // could be empty or say that the property is missing on a healthy server.
  const bool answers = WaitFor(
      [&] {
        int status = -1;
        Tool(display_, {"xprop", "-root", "-len", "0", "WM_NAME"}, &status);
        return status == 0;
      },
      std::chrono::seconds(10));
  if (!answers) {
    failure_ = "the X server on " + display_ + " does not answer";
    return false;
  }
  // mkdtemp writes the chosen name into the pattern, so this must be a writable array.
  char pattern[] = "/tmp/kestrand-wm-XXXXXX";
  home_.clear();
  if (const char* made = ::mkdtemp(pattern)) home_ = made;
  const std::string wm = WindowManager();
  std::vector<std::string> argv{wm};
  // The option belongs to openbox, so other window managers are started without it.
  if (wm == "openbox") argv.push_back("--sm-disable");
  windowManager_.emplace(
      argv, std::map<std::string, std::string>{{"DISPLAY", display_}, {"HOME", home_.string()}},
      fs::path{}, home_ / "wm.log");
  // A running window manager sets this property on the root window. Without it xprop prints a
  // message with no "window id", so the text is searched.
  const bool managed = WaitFor(
      [&] {
        return tool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") !=
               std::string::npos;
      },
      std::chrono::seconds(30));
  if (!managed) {
    failure_ = wm + " did not come up on " + display_ + ": " + e2e::ReadFile(home_ / "wm.log");
  }
  return managed;
}

Desktop::~Desktop() {
  // Both processes must be gone before the folder is deleted, since the window manager's log is in
  // it.
  windowManager_.reset();
  server_.reset();
  std::error_code ec;
  if (!home_.empty()) fs::remove_all(home_, ec);
}

std::vector<unsigned long> Desktop::windows(const std::string& nameRegex) const {
  std::vector<unsigned long> out;
  std::stringstream lines(tool({"xdotool", "search", "--onlyvisible", "--name", nameRegex}));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) out.push_back(std::stoul(line));
  }
  return out;
}

// In "window id # 0x1e00007" the match is at '#', and skipping two characters leaves "0x1e00007",
// which is 31457287. The result is 0 when there is no such property or no active window.
unsigned long Desktop::activeWindow() const {
  const std::string text = tool({"xprop", "-root", "_NET_ACTIVE_WINDOW"});
  const auto at = text.find("# 0x");
  return at == std::string::npos ? 0 : std::stoul(text.substr(at + 2), nullptr, 16);
}

std::optional<Geometry> Desktop::geometry(unsigned long window) const {
  const std::string text = tool({"xwininfo", "-id", std::to_string(window)});
  if (text.empty()) return std::nullopt;
  return Geometry{Field(text, "Absolute upper-left X"), Field(text, "Absolute upper-left Y"),
                  Field(text, "Width"), Field(text, "Height")};
}

// "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 5" gives {1, 1, 20, 5}. A window without the property
// has no '=' in the reply and gives an empty list, which waitForFrame reads as not framed yet.
std::vector<long> Desktop::frameExtents(unsigned long window) const {
  std::vector<long> out;
  std::string text = property(window, "_NET_FRAME_EXTENTS");
  const auto eq = text.find('=');
  if (eq == std::string::npos) return out;
  std::stringstream values(text.substr(eq + 1));
  for (std::string v; std::getline(values, v, ',');) out.push_back(std::stol(v));
  return out;
}

std::string Desktop::property(unsigned long window, const std::string& name) const {
  return tool({"xprop", "-id", std::to_string(window), name});
}

std::vector<unsigned long> Desktop::stacking() const {
  std::vector<unsigned long> out;
  std::string text = tool({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"});
  const std::regex re("0x[0-9a-fA-F]+");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re);
       it != std::sregex_iterator(); ++it) {
    out.push_back(std::stoul(it->str(), nullptr, 16));
  }
  return out;
}

int Desktop::activeWindowChanges(std::chrono::milliseconds during) const {
  // xprop -spy writes the value once at the start and once for every change.
  const std::string seconds = std::to_string(during.count() / 1000.0);
  int status = 0;
  std::string spied;
  {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return -1;
    // Tool can't be used here: timeout exits with a failure status when it ends xprop, and Tool
    // would then throw the output away.
    const pid_t pid =
        Spawn({"timeout", seconds, "xprop", "-root", "-spy", "_NET_ACTIVE_WINDOW"},
              {{"DISPLAY", display_}}, {}, out[1], {});
    ::close(out[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) spied.append(buffer, n);
    ::close(out[0]);
    if (pid > 0) ::waitpid(pid, &status, 0);
  }
  int lines = 0;
  for (char c : spied) lines += c == '\n';
  // The starting value is not a change, so three lines mean two changes. Without any output, as
  // after a failed start, the result is -1.
  return lines - 1;
}

// This only sends a request; the window may change after the call returns, so callers have to wait
// for the new geometry.
void Desktop::setMaximized(unsigned long window, bool maximized) const {
  tool({"wmctrl", "-i", "-r", std::to_string(window), "-b",
        std::string(maximized ? "add" : "remove") + ",maximized_vert,maximized_horz"});
}

void Desktop::click(int x, int y, const std::string& modifier) const {
  tool({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
  if (modifier.empty()) {
    tool({"xdotool", "click", "1"});
  } else {
    // One call holds the modifier down around the click and releases it, so it can't stay pressed
    // for later input.
    tool({"xdotool", "keydown", modifier, "click", "1", "keyup", modifier});
  }
}

// Words are separate keystrokes sent in order: "alt+F4 Return" is a chord and then a key.
void Desktop::keys(const std::string& keys) const {
  std::vector<std::string> argv{"xdotool", "key", "--delay", "120"};
  std::stringstream words(keys);
  for (std::string k; words >> k;) argv.push_back(k);
  tool(argv);
}

Workspace::Workspace() {
  char pattern[] = "/tmp/kestrand-desktop-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  root_ = made ? made : "/tmp/kestrand-desktop";
  // The drive has to exist beforehand because Program starts its process with it as the working
  // folder.
  fs::create_directories(drive());
}

Workspace::~Workspace() {
  std::error_code ec;
  fs::remove_all(root_, ec);
}

// Keeps references to the desktop and the workspace, so both must outlive this object.
Program::Program(const Desktop& desktop, const Workspace& workspace, int scale,
                 const std::vector<std::string>& script)
    : desktop_(desktop), workspace_(workspace), scale_(scale) {
  {
    // The inner block closes the stream, so the whole script is on disk before the program starts.
    std::ofstream out(workspace.script());
    for (const std::string& line : script) out << line << '\n';
    // The program keeps running after the script's steps: the last one waits for a window
    // that never comes, until the test ends the program.
    out << "await 65000\n";
  }
  std::error_code ec;
  // Otherwise waitForLine could find a line left by an earlier run in the same workspace.
  fs::remove(workspace.transcript(), ec);
  process_.emplace(std::vector<std::string>{KESTRAND_PROGRAM},
                   std::map<std::string, std::string>{
                       {"DISPLAY", desktop.display()},
                       {"KESTRAND_BACKEND", "sdl"},
                       {"KESTRAND_SCALE", std::to_string(scale)},
                       {"KESTRAND_DRIVES", "C=" + workspace.drive().string()},
                       {"KESTRAND_PROFILE", workspace.profile().string()},
                       {"KESTRAND_SCRIPT", workspace.script().string()},
                       {"KESTRAND_SCRIPT_TIMEOUT", "120"},
                       {"KESTRAND_TRANSCRIPT", workspace.transcript().string()},
                       {"KESTRAND_CONSOLE", "none"},
                       {"KESTRAND_CONSOLE_LOG", (workspace.root() / "console.log").string()},
                       {"XDG_CONFIG_HOME", (workspace.root() / "config").string()},
                       {"SDL_VIDEODRIVER", "x11"}},
                   workspace.drive(), workspace.root() / "program.log");
}

Program::~Program() {
  if (process_) process_->stop();
}

std::optional<unsigned long> Program::waitForFrame() {
  std::optional<unsigned long> frame;
  const bool shown = WaitFor(
      [&] {
        const auto found = desktop_.windows("^Kestrand/2 version");
        // Four extents show that the window manager has framed the window; a matching title alone
        // can come earlier.
        if (found.empty() || desktop_.frameExtents(found.front()).size() != 4) return false;
        frame = found.front();
        return true;
      },
      std::chrono::seconds(30));
  if (!shown) return std::nullopt;
  // Keys sent before the window manager has given it the keyboard would go elsewhere.
  if (!WaitFor([&] { return desktop_.activeWindow() == *frame; }, std::chrono::seconds(10))) {
    return std::nullopt;
  }
  // Until the window manager and the program have settled its place.
  std::optional<Geometry> last;
  int steady = 0;
  // The result is ignored on purpose: a window still moving after five seconds is returned all the
  // same.
  WaitFor(
      [&] {
        const auto now = desktop_.geometry(*frame);
        // Six matches need seven equal readings in a row, at least 300 ms in all. A failed or
        // different reading starts the count again.
        steady = now && last && *now == *last ? steady + 1 : 0;
        last = now;
        return steady >= 6;
      },
      std::chrono::seconds(5));
  return frame;
}

// Reads the transcript from its start at each check, so a line written before the call counts, and
// asking again for the same prefix gives the same first line.
std::optional<std::string> Program::waitForLine(const std::string& prefix,
                                                std::chrono::milliseconds within) {
  std::optional<std::string> found;
  WaitFor(
      [&] {
        std::stringstream lines(e2e::ReadFile(workspace_.transcript()));
        for (std::string line; std::getline(lines, line);) {
          if (line.rfind(prefix, 0) == 0) {
            found = line;
            return true;
          }
        }
        return false;
      },
      within);
  return found;
}

// Turns the program's pixel into the middle of its scaled block on the screen. With the window at
// (100, 50) and scale 2, "x=10 y=5" gives 100 + 20 + 1 = 121 and 50 + 10 + 1 = 61.
std::optional<std::pair<int, int>> Program::screenPoint(unsigned long topLevel,
                                                        const std::string& whereLine) {
  const auto g = desktop_.geometry(topLevel);
  std::smatch m;
  if (!g || !std::regex_search(whereLine, m, std::regex("x=(-?\\d+) y=(-?\\d+)"))) {
    return std::nullopt;
  }
  return std::make_pair(g->x + std::stoi(m[1]) * scale_ + scale_ / 2,
                        g->y + std::stoi(m[2]) * scale_ + scale_ / 2);
}

}  // namespace desktop
