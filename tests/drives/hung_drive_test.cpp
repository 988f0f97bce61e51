// SPDX-License-Identifier: GPL-3.0-or-later
// tests/drives/hung_drive_test.cpp: a drive whose file system stops answering (a FUSE
// server the test makes hang, as a network file system's server does) never freezes the
// program: with the drive dialog open, while a drive change in the command line box waits
// and while a pane on that drive is refreshed, the window answers within half a second.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/e2e.h"
#include "support/window_ids.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kAnswerLimit = std::chrono::milliseconds(500);

int RunQuietly(const std::vector<std::string>& argv) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Mounted(const fs::path& mountPoint) {
  std::ifstream mounts("/proc/self/mounts");
  std::string device, where, type;
  std::string rest;
  while (mounts >> device >> where >> type && std::getline(mounts, rest)) {
    if (where == mountPoint.string()) return true;
  }
  return false;
}

// The FUSE server on a folder, for as long as the object lives. Its mount is always gone
// afterwards, hung or not: the server is killed (which ends every request waiting on it)
// and the mount detached, so that nothing else on the machine ever waits on it.
class HungFuse {
 public:
  ~HungFuse() { Stop(); }

  // Empty when it runs; else why it cannot.
  std::string Start(const fs::path& mountPoint, bool hung) {
    const std::string server = HUNG_FUSE_SERVER;
    if (server.empty()) return "libfuse3 was not found when the tests were built";
    if (access("/dev/fuse", R_OK | W_OK) != 0) return "/dev/fuse cannot be opened here";
    mount_ = mountPoint;
    fs::create_directories(mountPoint);
    const pid_t pid = fork();
    if (pid == 0) {
      int log =
          open((mountPoint.string() + ".log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(log, 1);
      dup2(log, 2);
      execl(server.c_str(), server.c_str(), mountPoint.c_str(), hung ? "hung" : "answering",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    pid_ = pid;
    for (int i = 0; i < 500 && !Mounted(mountPoint); ++i) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) {
        pid_ = -1;
        return "the FUSE server ended before it mounted (no FUSE in this kernel?)";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Mounted(mountPoint) ? "" : "the FUSE server did not mount within 5 s";
  }

  void Hang() const {
    if (pid_ > 0) kill(pid_, SIGUSR1);
  }
  void Answer() const {
    if (pid_ > 0) kill(pid_, SIGUSR2);
  }

  // Safe from any thread, any number of times.
  void Stop() {
    std::lock_guard lock(stopping_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (mount_.empty()) return;
    for (int i = 0; i < 100 && Mounted(mount_); ++i) {
      if (i == 20) RunQuietly({"fusermount3", "-u", "-z", mount_.string()});
      if (i == 40) RunQuietly({"umount", "-l", mount_.string()});
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

 private:
  std::atomic<pid_t> pid_{-1};
  fs::path mount_;
  std::mutex stopping_;
};

// The transcript as it is written, each line with the moment it appeared, and actions
// taken when the nth line that begins with a text appears.
class TranscriptWatch {
 public:
  struct Line {
    std::string text;
    Clock::duration at;  // since the watch began
  };
  struct Trigger {
    std::string start;
    int nth;  // 1 for the first such line
    std::function<void()> action;
  };

  // stalled: called once when no line has come for kStall (a program stuck on the drive,
  // which only ending the server lets go).
  TranscriptWatch(fs::path path, std::vector<Trigger> triggers, std::function<void()> stalled)
      : path_(std::move(path)),
        triggers_(std::move(triggers)),
        stalled_(std::move(stalled)),
        start_(Clock::now()) {
    thread_ = std::thread([this] { Watch(); });
  }
  ~TranscriptWatch() { Finish(); }

  void Finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

  std::vector<Line> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  void Watch() {
    std::string pending;
    size_t read = 0;
    Clock::time_point last = Clock::now();
    while (!stop_) {
      if (stalled_ && Clock::now() - last > kStall) {
        stalled_();
        stalled_ = nullptr;
      }
      std::ifstream in(path_, std::ios::binary);
      if (in) {
        in.seekg(static_cast<std::streamoff>(read));
        std::string chunk((std::istreambuf_iterator<char>(in)),
                          std::istreambuf_iterator<char>());
        read += chunk.size();
        if (!chunk.empty()) last = Clock::now();
        pending += chunk;
        for (size_t end = pending.find('\n'); end != std::string::npos;
             end = pending.find('\n')) {
          Take(pending.substr(0, end));
          pending.erase(0, end + 1);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  void Take(const std::string& text) {
    {
      std::lock_guard lock(mutex_);
      lines_.push_back({text, Clock::now() - start_});
    }
    for (Trigger& trigger : triggers_) {
      if (trigger.nth > 0 && text.rfind(trigger.start, 0) == 0 && --trigger.nth == 0) {
        trigger.action();
      }
    }
  }

  fs::path path_;
  static constexpr auto kStall = std::chrono::seconds(15);
  std::vector<Trigger> triggers_;
  std::function<void()> stalled_;
  Clock::time_point start_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<Line> lines_;
  std::thread thread_;
};

// A dump of a control: the moment its first line appeared and its item texts.
struct Dump {
  Clock::duration at;
  std::vector<std::string> items;
};

// Every dump of the control, in order.
std::vector<Dump> DumpsOf(const std::vector<TranscriptWatch::Line>& lines, int id) {
  std::vector<Dump> dumps;
  const std::string head = std::to_string(id) + " ";
  bool inside = false;
  for (const auto& line : lines) {
    if (line.text.rfind(head, 0) == 0) {
      dumps.push_back({line.at, {}});
      inside = true;
      continue;
    }
    if (!inside || line.text.rfind("  ", 0) != 0) {
      inside = false;
      continue;
    }
    const size_t quote = line.text.find('"');
    if (quote == std::string::npos) continue;
    dumps.back().items.push_back(line.text.substr(quote + 1, line.text.size() - quote - 2));
  }
  return dumps;
}

std::string Sleeps(int times, int ms, const std::string& then) {
  std::string script;
  for (int i = 0; i < times; ++i) script += "sleep " + std::to_string(ms) + "\n" + then;
  return script;
}

long Ms(Clock::duration d) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

// The longest any dump took beyond the sleep before it: how long the window kept a
// message waiting.
Clock::duration LongestAnswer(const std::vector<Dump>& dumps, int sleepMs) {
  Clock::duration longest{};
  for (size_t i = 1; i < dumps.size(); ++i) {
    longest =
        std::max(longest, dumps[i].at - dumps[i - 1].at - std::chrono::milliseconds(sleepMs));
  }
  return longest;
}

std::string Show(const std::vector<TranscriptWatch::Line>& lines) {
  std::ostringstream out;
  for (const auto& line : lines) out << Ms(line.at) << " ms: " << line.text << "\n";
  return out.str();
}

// C: and E: are plain folders, D: the FUSE file system (label "FUSE", one NOTE.TXT,
// 4096000 bytes of which 2048000 free).
class HungDriveTest : public testing::Test {
 protected:
  void Begin(bool hung) {
    // As root the test keeps its mounts to itself: a hung FUSE mount that the rest of the
    // machine sees stalls whatever looks at every mount (trash-list, df) until it answers.
    if (geteuid() == 0 && (unshare(CLONE_NEWNS) != 0 ||
                           mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)) {
      GTEST_SKIP() << "a mount namespace of its own cannot be made here";
    }
    tree_.file("c/C1.TXT", "c");
    tree_.file("e/E1.TXT", "e");
    const std::string why = fuse_.Start(tree_.path("fuse"), hung);
    if (!why.empty()) GTEST_SKIP() << why;
  }

  // Plays the script with the left pane on `left` and the right on C:, watching the
  // transcript meanwhile.
  std::vector<TranscriptWatch::Line> Play(const std::string& script, const std::string& left,
                                          std::vector<TranscriptWatch::Trigger> triggers) {
    const fs::path ini = tree_.path("test.ini");
    std::ofstream(ini) << "dirl: " << left << "\ndirr: c:\\\nsort: name\npara: off\n";
    e2e::Options options;
    options.env["KESTRAND_DRIVES"] = "C=" + tree_.path("c").string() +
                                     ";D=" + tree_.path("fuse").string() +
                                     ";E=" + tree_.path("e").string();
    options.env["KESTRAND_SCRIPT_TIMEOUT"] = "20";
    options.script = "wait\n" + script + "wait\n";
    options.args = {ini.string()};
    options.timeoutSeconds = 90;
    std::error_code ignored;
    fs::remove(tree_.path("transcript.txt"), ignored);  // a run before this one's
    TranscriptWatch watch(tree_.path("transcript.txt"), std::move(triggers),
                          [this] { fuse_.Stop(); });
    e2e::Result result = e2e::Run(tree_, options);
    watch.Finish();
    EXPECT_EQ(result.status, 0) << result.transcript << result.errors;
    EXPECT_EQ(result.transcript.find("timeout:"), std::string::npos) << result.transcript;
    return watch.lines();
  }

  static std::vector<std::string> Boxes(const std::vector<TranscriptWatch::Line>& lines) {
    std::vector<std::string> boxes;
    for (const auto& line : lines) {
      if (line.text.rfind("box ", 0) == 0) boxes.push_back(line.text);
    }
    return boxes;
  }

  e2e::TempTree tree_;
  HungFuse fuse_;
};

std::string DriveRow(char letter, const char* label, const char* size, const char* free) {
  char row[80];
  std::snprintf(row, sizeof row, "%c %-11s %9s (%9s free)", letter, label, size, free);
  return row;
}

std::string Header(int id) { return std::to_string(id) + " "; }

// The dialog opens at once with every letter, fills the drives that answer, shows the
// silent one as not ready after 2 s and takes its answer when it comes late.
TEST_F(HungDriveTest, DriveDialogOpensAtOnceAndFillsEachDriveAsItAnswers) {
  Begin(true);
  if (IsSkipped()) return;
  const int kSleep = 250;
  const std::string script = "dump " ID(ID_CURDIR) "\nkey F12\nawait " ID(IDD_DRIVE) "\n"
                             "dump " ID(IDC_DRIVELIST) "\n" +
                             Sleeps(16, kSleep, "dump " ID(IDC_DRIVELIST) "\n") +
                             "key Esc\nwait\ndump " ID(ID_CURDIR) "\n";
  // The server answers at the 12th dump of the list (about 3 s), while the dialog is open.
  auto lines = Play(script, "c:\\", {{Header(IDC_DRIVELIST), 12, [this] { fuse_.Answer(); }}});
  const std::vector<Dump> label = DumpsOf(lines, ID_CURDIR);
  const std::vector<Dump> list = DumpsOf(lines, IDC_DRIVELIST);
  ASSERT_EQ(label.size(), 2u) << Show(lines);
  ASSERT_EQ(list.size(), 17u) << Show(lines);
  EXPECT_LE(list[0].at - label[0].at, kAnswerLimit) << "the dialog did not open at once\n"
                                                    << Show(lines);
  EXPECT_LE(LongestAnswer(list, kSleep), kAnswerLimit) << Show(lines);
  const Clock::duration answered = list[11].at - list[0].at;
  const std::string notReady = DriveRow('D', "", "0", "0");
  const std::string late = DriveRow('D', "fuse", "4096000", "2048000");
  for (const Dump& dump : list) {
    ASSERT_EQ(dump.items.size(), 3u) << Show(lines);
    const auto since = dump.at - list[0].at;
    SCOPED_TRACE(testing::Message() << Ms(since) << " ms after the dialog opened");
    if (since > std::chrono::milliseconds(1000)) {
      EXPECT_EQ(dump.items[0].substr(0, 4), "C c ") << "C: did not answer at once";
      EXPECT_EQ(dump.items[2].substr(0, 4), "E e ") << "E: did not answer at once";
    }
    if (since < std::chrono::milliseconds(1700)) {
      EXPECT_EQ(dump.items[1], "D") << "the silent drive before the time is up";
    } else if (since > std::chrono::milliseconds(2400) && since < answered) {
      EXPECT_EQ(dump.items[1], notReady) << "the silent drive after 2 s";
    } else if (since > answered + std::chrono::milliseconds(600)) {
      EXPECT_EQ(dump.items[1], late) << "the late answer did not fill the row";
    }
  }
  EXPECT_EQ(label[1].items, label[0].items) << "Esc changed the drive";
}

// Closing the dialog while a drive is silent does not wait for it; choosing that drive
// waits at most 5 s, the window answering meanwhile, then reports it not ready and
// leaves the pane.
TEST_F(HungDriveTest, DriveDialogClosesAtOnceAndAChosenHungDriveIsReported) {
  Begin(true);
  if (IsSkipped()) return;
  const int kSleep = 250;
  const std::string script = "dump " ID(ID_LEFTLIST) "\nkey F12\nawait " ID(IDD_DRIVE) "\n"
                             "key Esc\ndump " ID(ID_CURDIR) "\nkey F12\nawait " ID(IDD_DRIVE) "\nwait\n"
                             "dclick " ID(IDC_DRIVELIST) " 1\ndump " ID(ID_CURDIR) "\n" +
                             Sleeps(16, kSleep, "dump " ID(ID_CURDIR) "\n") +
                             "answer OK\nwait\ndump " ID(ID_LEFTLIST) "\ndump " ID(ID_CURDIR) "\n";
  // The stuck queries are let go once the box is up, so that the program can be reaped.
  auto lines = Play(script, "c:\\", {{"box ", 1, [this] { fuse_.Answer(); }}});
  std::vector<Clock::duration> opened;
  std::vector<Clock::duration> ended;
  Clock::duration box{};
  for (const auto& line : lines) {
    if (line.text.rfind("dialog open " ID(IDD_DRIVE), 0) == 0) opened.push_back(line.at);
    if (line.text.rfind("dialog end " ID(IDD_DRIVE), 0) == 0) ended.push_back(line.at);
    if (line.text.rfind("box ", 0) == 0) box = line.at;
  }
  const std::vector<Dump> label = DumpsOf(lines, ID_CURDIR);
  const std::vector<Dump> pane = DumpsOf(lines, ID_LEFTLIST);
  ASSERT_EQ(opened.size(), 2u) << Show(lines);
  ASSERT_EQ(ended.size(), 2u) << Show(lines);
  ASSERT_GE(label.size(), 4u) << Show(lines);
  EXPECT_LE(label[0].at - ended[0], kAnswerLimit) << "closing waited\n" << Show(lines);
  const std::vector<Dump> waiting(label.begin() + 1, label.end() - 1);
  EXPECT_LE(LongestAnswer(waiting, kSleep), kAnswerLimit) << Show(lines);
  const std::vector<std::string> boxes = Boxes(lines);
  ASSERT_EQ(boxes.size(), 1u) << Show(lines);
  EXPECT_NE(boxes[0].find("drive D: not ready = SYS0021"), std::string::npos) << boxes[0];
  EXPECT_GE(Ms(box - ended[1]), 4500) << Show(lines);
  EXPECT_LE(Ms(box - ended[1]), 6500) << Show(lines);
  ASSERT_EQ(pane.size(), 2u) << Show(lines);
  EXPECT_EQ(pane[1].items, pane[0].items) << "the pane changed";
  EXPECT_EQ(label.back().items, label.front().items) << "the current folder changed";
}

// Typing a hung drive's letter, or cd to its folder, in the command line box waits at
// most 5 s, the window answering meanwhile, or until Esc; then the drive is reported not
// ready and the pane stays where it was.
TEST_F(HungDriveTest, ChangingToAHungDriveWaitsBoundedAndLeavesThePane) {
  struct Case {
    const char* what;
    const char* typed;
    bool esc;  // Esc pressed after a second
    const char* box;
    long fewestMs;  // from Enter to the box, at least
    long mostMs;    // and at most
  };
  const Case cases[] = {
      {"the wait runs out", "d:", false, "drive D: not ready = SYS0021", 4500, 6500},
      {"Esc ends the wait", "d:", true, "drive D: not ready = SYS0021", 700, 2000},
      {"cd to a folder of the drive", "cd d:\\sub", false, "invalid subdirectory = SYS0021",
       4500, 6500},
  };
  Begin(true);
  if (IsSkipped()) return;
  const int kSleep = 250;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string script = "dump " ID(ID_LEFTLIST) "\nkey Esc\ntype " + std::string(c.typed) +
                         "\nkey Enter\ndump " ID(ID_CURDIR) "\n";
    if (c.esc) {
      script += Sleeps(4, kSleep, "dump " ID(ID_CURDIR) "\n") + "key Esc\n";
    } else {
      script += Sleeps(16, kSleep, "dump " ID(ID_CURDIR) "\n");
    }
    script += "answer OK\nwait\ndump " ID(ID_LEFTLIST) "\ndump " ID(ID_CURDIR) "\n";
    // The stuck query is let go at the end, so that the program can be reaped.
    auto lines = Play(script, "c:\\", {{"box ", 1, [this] { fuse_.Answer(); }}});
    fuse_.Hang();
    const std::vector<Dump> label = DumpsOf(lines, ID_CURDIR);
    const std::vector<Dump> pane = DumpsOf(lines, ID_LEFTLIST);
    const std::vector<std::string> boxes = Boxes(lines);
    ASSERT_EQ(boxes.size(), 1u) << Show(lines);
    EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
    ASSERT_GE(label.size(), 3u) << Show(lines);
    std::vector<Dump> waiting(label.begin(), label.end() - 1);
    EXPECT_LE(LongestAnswer(waiting, kSleep), kAnswerLimit) << Show(lines);
    Clock::duration box{};
    for (const auto& line : lines) {
      if (line.text.rfind("box ", 0) == 0) box = line.at;
    }
    EXPECT_GE(Ms(box - label[0].at), c.fewestMs) << Show(lines);
    EXPECT_LE(Ms(box - label[0].at), c.mostMs) << Show(lines);
    ASSERT_EQ(pane.size(), 2u) << Show(lines);
    EXPECT_EQ(pane[1].items, pane[0].items) << "the pane changed";
    EXPECT_EQ(label.back().items, label.front().items) << "the current folder changed";
  }
}

// F2 on a pane whose drive has stopped answering waits at most 5 s, the window answering
// meanwhile; then the drive is reported not ready and the pane keeps its lines.
TEST_F(HungDriveTest, RefreshingAPaneOnAHungDriveKeepsItsLines) {
  Begin(false);
  if (IsSkipped()) return;
  const int kSleep = 250;
  // The server hangs once the pane has been seen, and well before F2.
  const std::string script =
      "dump " ID(ID_LEFTLIST) "\nsleep 300\ndump " ID(ID_CURDIR) "\nkey F2\n" +
      Sleeps(12, kSleep, "dump " ID(ID_CURDIR) "\n") +
      "answer OK\nwait\ndump " ID(ID_LEFTLIST) "\n";
  auto lines = Play(script, "d:\\",
                    {{Header(ID_LEFTLIST), 1, [this] { fuse_.Hang(); }},
                     {"box ", 1, [this] { fuse_.Answer(); }}});
  const std::vector<Dump> label = DumpsOf(lines, ID_CURDIR);
  const std::vector<Dump> pane = DumpsOf(lines, ID_LEFTLIST);
  const std::vector<std::string> boxes = Boxes(lines);
  ASSERT_EQ(boxes.size(), 1u) << Show(lines);
  EXPECT_NE(boxes[0].find("drive D: not ready = SYS0021"), std::string::npos) << boxes[0];
  ASSERT_EQ(label.size(), 13u) << Show(lines);
  EXPECT_LE(LongestAnswer(label, kSleep), kAnswerLimit) << Show(lines);
  ASSERT_EQ(pane.size(), 2u) << Show(lines);
  ASSERT_FALSE(pane[0].items.empty()) << Show(lines);
  EXPECT_NE(pane[0].items.back().find("note    .txt"), std::string::npos) << Show(lines);
  EXPECT_EQ(pane[1].items, pane[0].items) << "the pane lost its lines";
}

}  // namespace
