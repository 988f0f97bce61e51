// SPDX-License-Identifier: GPL-3.0-or-later
// The fault table: the program runs headless under a script while the host fails under
// it, and each row checks the box the user sees and that nothing was lost: sources and old
// targets keep their bytes, no temporary or partial file is left, every name survives.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/e2e.h"
#include "support/window_ids.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The unprivileged user the permission rows run the program as, when the tests run as root.
constexpr uid_t kNobody = 65534;

// ---------------------------------------------------------------------------------------
// Helpers

// A text as the transcript writes it.
std::string Shown(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out;
}

using e2e::ReadFile;

// Runs an action once, on a thread of its own, as soon as the transcript holds a text: what
// another program does while the user looks at the screen.
class WhenShown {
 public:
  WhenShown(fs::path transcript, std::string text, std::function<void()> action)
      : thread_([this, transcript = std::move(transcript), text = std::move(text),
                 action = std::move(action)] {
          while (!stop_) {
            if (ReadFile(transcript).find(text) != std::string::npos) {
              action();
              done_ = true;
              return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        }) {}
  WhenShown(const WhenShown&) = delete;
  WhenShown& operator=(const WhenShown&) = delete;
  ~WhenShown() { Stop(); }

  // Ends the watch; true when the action ran.
  bool Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return done_;
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  std::thread thread_;  // last, so that it starts once the flags are made
};

// Bytes that differ from block to block, so that a misplaced block shows.
std::string Pattern(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  unsigned state = seed * 2654435761u + 1;
  for (auto& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<char>(state >> 16);
  }
  return bytes;
}

// A checksum of a file's bytes (FNV-1a), with its size; "missing" when it cannot be read.
std::string Checksum(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return "missing";
  const std::string bytes = ReadFile(path);
  unsigned long long hash = 1469598103934665603ull;
  for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
  char text[64];
  std::snprintf(text, sizeof text, "%zu bytes, %016llx", bytes.size(), hash);
  return text;
}

// Every entry of a folder, hidden ones included, as `ls -a` lists them.
std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// What a host command writes to its standard output.
std::string HostOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// The names below a folder, byte for byte and sorted, as the host's find and sort give them.
std::vector<std::string> HostNames(const fs::path& folder) {
  std::string out =
      HostOutput("cd '" + folder.string() +
                 "' 2>/dev/null && find . -mindepth 1 -print0 | LC_ALL=C sort -z");
  std::vector<std::string> names;
  std::string name;
  for (char c : out) {
    if (c == '\0') {
      names.push_back(name);
      name.clear();
    } else {
      name += c;
    }
  }
  return names;
}

// Whether the host file system makes anonymous files in the folder (O_TMPFILE): there a
// killed copy can leave nothing behind at all.
bool AnonymousFilesIn(const fs::path& folder) {
  int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// Whether users other than the owner may run the file (every folder above it is open to
// them).
bool ReachableByOthers(const fs::path& file) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return false;
  for (fs::path p = file.parent_path(); !p.empty(); p = p.parent_path()) {
    if (stat(p.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return false;
    if (p == p.root_path()) break;
  }
  return true;
}

bool HostCommandWorks(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The sanitizer runtime this test (and so the program, built alike) runs with, if any: a
// preload library only works behind it.
std::string SanitizerRuntime() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    std::string path = line.substr(slash);
    std::string name = fs::path(path).filename().string();
    if (name.rfind("libasan.so", 0) == 0 || name.rfind("libtsan.so", 0) == 0) return path;
  }
  return "";
}

// The environment that loads the fault library into the program.
std::map<std::string, std::string> Preload(std::map<std::string, std::string> faults) {
  const std::string runtime = SanitizerRuntime();
  faults["LD_PRELOAD"] = (runtime.empty() ? "" : runtime + ":") + KESTRAND_FAULT_SHIM;
  return faults;
}

// A ceiling on the program's memory, so that a fault that makes it allocate without end
// fails the row instead of the machine. The sanitizers reserve huge address ranges, so
// there the ceiling is on a single allocation and on resident memory. Call it once the
// arguments are made.
void LimitMemory(e2e::Options& options) {
  if (SanitizerRuntime().empty()) {
    options.args.insert(options.args.begin(), {"-c", "ulimit -v 2000000 && exec \"$0\" \"$@\"",
                                               (e2e::BinDir() / "kestrand").string()});
    options.program = "/bin/sh";
    return;
  }
  for (const char* variable : {"ASAN_OPTIONS", "TSAN_OPTIONS"}) {
    const char* old = std::getenv(variable);
    options.env[variable] = std::string(old ? old : "") + (old && *old ? ":" : "") +
                            "max_allocation_size_mb=1024:hard_rss_limit_mb=2048";
  }
}

// Answers the prompt dialog with a text in place of what it was pre-filled with.
std::string Prompt(const std::string& text) {
  return "await " ID(IDD_PROMPT) "\nwait\nkey End\nkey Shift+Home\nkey Delete\ntype " + text +
         "\nwait\npush " ID(IDC_PROMPTOK) "\n";
}

std::string Repeat(const std::string& line, int times) {
  std::string script;
  for (int i = 0; i < times; ++i) script += line;
  return script;
}

unsigned long long Allocated(const fs::path& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? static_cast<unsigned long long>(st.st_blocks) * 512
                                       : 0;
}

std::string TotalBox(unsigned long long total) {
  char text[64];
  std::snprintf(text, sizeof text, "total file space allocated = %.9llu", total);
  return text;
}

class FaultTest : public testing::Test {
 protected:
  // The configuration every row starts from: C:\ on the left, D:\ on the right, by name,
  // the stored position not used unless the extra lines turn it on.
  std::string Ini(const std::string& extra = "") {
    const fs::path ini = tree_.path("test.ini");
    std::ofstream(ini) << "dirl: c:\\\ndirr: d:\\\nsort: name\npara: off\n" << extra;
    return ini.string();
  }

  // Plays a script; the options may wrap the program or change its environment.
  e2e::Result Play(const std::string& script, e2e::Options options = {}) {
    if (options.args.empty()) options.args = {Ini()};
    options.script = "wait\n" + script + "wait\n";
    return e2e::Run(tree_, options);
  }

  // The program ran to its end without hanging and without a sanitizer's report.
  static void ExpectCleanEnd(const e2e::Result& r, const std::string& what) {
    EXPECT_EQ(r.status, 0) << what << ": the program did not end normally\n"
                           << r.transcript << r.errors;
    EXPECT_EQ(r.transcript.find("timeout:"), std::string::npos)
        << what << ": the program stopped answering\n"
        << r.transcript;
    EXPECT_EQ(r.errors.find("Sanitizer"), std::string::npos) << what << "\n" << r.errors;
    EXPECT_EQ(r.errors.find("runtime error"), std::string::npos) << what << "\n" << r.errors;
  }

  static std::vector<std::string> Boxes(const e2e::Result& r) {
    return e2e::LinesStartingWith(r.transcript, "box ");
  }
  static std::string Texts(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += "  " + line + "\n";
    return all.empty() ? "  (no box)\n" : all;
  }
  // The first box whose text holds the words, or an empty text.
  static std::string BoxWith(const e2e::Result& r, const std::string& words) {
    for (const auto& box : Boxes(r)) {
      if (box.find(words) != std::string::npos) return box;
    }
    return "";
  }

  // The items a list box showed when it was last dumped.
  static std::vector<std::string> Items(const e2e::Result& r, int list) {
    std::vector<std::string> items;
    bool inList = false;
    for (const auto& line : e2e::Lines(r.transcript)) {
      if (line.rfind(std::to_string(list) + " ", 0) == 0) {
        inList = true;
        items.clear();
      } else if (inList && line.rfind("  ", 0) == 0) {
        items.push_back(line);
      } else {
        inList = false;
      }
    }
    return items;
  }

  // Runs the program as an unprivileged user: as nobody through setpriv when the tests run
  // as root (the tree is given to nobody), as the user the tests run as otherwise. Call it
  // once the tree and the arguments are made.
  bool Unprivileged(e2e::Options& options) {
    if (geteuid() != 0) return true;
    if (!fs::exists("/usr/bin/setpriv")) return false;
    for (const char* folder : {"c", "d", "xdg"}) tree_.dir(folder);
    for (const auto& entry : fs::recursive_directory_iterator(tree_.root())) {
      lchown(entry.path().c_str(), kNobody, kNobody);
    }
    lchown(tree_.root().c_str(), kNobody, kNobody);
    // A build below a private folder (such as /root) is out of nobody's reach: run a copy,
    // and preload copies of the libraries that are there too.
    const auto reachable = [&](const fs::path& file) {
      if (ReachableByOthers(file)) return file;
      tree_.dir("bin");
      const fs::path copy = tree_.path("bin") / file.filename();
      fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
      lchown(copy.c_str(), kNobody, kNobody);
      return copy;
    };
    const fs::path program = reachable(e2e::BinDir() / "kestrand");
    if (const auto preload = options.env.find("LD_PRELOAD"); preload != options.env.end()) {
      std::string libraries;
      std::istringstream list(preload->second);
      for (std::string library; std::getline(list, library, ':');) {
        if (library.empty()) continue;
        libraries += (libraries.empty() ? "" : ":") + reachable(library).string();
      }
      preload->second = libraries;
    }
    options.args.insert(options.args.begin(),
                        {"--reuid=65534", "--regid=65534", "--clear-groups", program.string()});
    options.program = "/usr/bin/setpriv";
    return true;
  }

  // Runs the program in a private mount namespace with a 1 MiB file system mounted at the
  // folder; the shell commands `before` and `after` run there around the program, with $m
  // the mount point and $out the test's tree. False when the host does not allow it. Call
  // it once the arguments are made.
  bool WithSmallDisk(e2e::Options& options, const fs::path& at, const std::string& before,
                     const std::string& after) {
    std::vector<std::string> unshare = {"-m", "--propagation", "private"};
    if (geteuid() != 0) unshare.insert(unshare.begin(), "-r");
    std::string probe = "/usr/bin/unshare";
    for (const auto& word : unshare) probe += " " + word;
    if (!HostCommandWorks(probe + " mount -t tmpfs -o size=1m kestrand '" +
                          tree_.root().string() + "'")) {
      return false;
    }
    fs::create_directories(at);
    const std::string wrapper =
        "set -e; m=\"$1\"; out=\"$2\"; shift 2; mount -t tmpfs -o size=1m kestrand \"$m\"; " +
        before + "; set +e; \"$@\"; rc=$?; " + after + "; exit $rc";
    std::vector<std::string> args = unshare;
    args.insert(args.end(), {"/bin/sh", "-c", wrapper, "sh", at.string(), tree_.root().string(),
                             (e2e::BinDir() / "kestrand").string()});
    options.args.insert(options.args.begin(), args.begin(), args.end());
    options.program = "/usr/bin/unshare";
    return true;
  }
  // Runs the program in a private mount namespace with the folder `from` bind-mounted at
  // `at` (one file system seen twice). False when the host does not allow it.
  bool WithBindMount(e2e::Options& options, const fs::path& from, const fs::path& at) {
    std::vector<std::string> unshare = {"-m", "--propagation", "private"};
    if (geteuid() != 0) unshare.insert(unshare.begin(), "-r");
    fs::create_directories(at);
    std::string probe = "/usr/bin/unshare";
    for (const auto& word : unshare) probe += " " + word;
    if (!HostCommandWorks(probe + " mount --bind '" + from.string() + "' '" + at.string() +
                          "'")) {
      return false;
    }
    std::vector<std::string> args = unshare;
    args.insert(args.end(),
                {"/bin/sh", "-c", "mount --bind \"$1\" \"$2\" && shift 2 && exec \"$@\"", "sh",
                 from.string(), at.string(), (e2e::BinDir() / "kestrand").string()});
    options.args.insert(options.args.begin(), args.begin(), args.end());
    options.program = "/usr/bin/unshare";
    return true;
  }

  static constexpr const char* kNoNamespace =
      "this machine does not let the test mount a small file system in a private mount "
      "namespace (unshare -m with mount -t tmpfs failed)";

  fs::path C(const std::string& relative = "") const { return tree_.path("c") / relative; }
  fs::path D(const std::string& relative = "") const { return tree_.path("d") / relative; }

  e2e::TempTree tree_;
};

// ---------------------------------------------------------------------------------------
// I/O errors: the copy over an existing file fails, the old target stays, nothing is left.

struct IoCase {
  const char* name;
  const char* variable;  // the fault library's variable
  bool onSource;         // the fault is on the source file, else on the target folder
  const char* code;      // the return code the box shows
  const char* what;      // what the host did, for the messages
};

void PrintTo(const IoCase& c, std::ostream* os) { *os << c.what; }

class IoFaultTest : public FaultTest, public testing::WithParamInterface<IoCase> {};

TEST_P(IoFaultTest, CopyReportsTheFaultAndKeepsTheOldTarget) {
  const IoCase& c = GetParam();
  const std::string source = Pattern(3 << 20, 1);
  tree_.file("c/DATA.BIN", source);
  tree_.file("d/DATA.BIN", "the old target");
  const std::string sourceSum = Checksum(C("DATA.BIN"));
  const std::string targetSum = Checksum(D("DATA.BIN"));

  e2e::Options options;
  options.env = Preload(
      {{c.variable, c.onSource ? C("DATA.BIN").string() : tree_.path("d").string() + "/"}});
  e2e::Result r =
      Play("click " ID(ID_LEFTLIST) " 0\nkey F5\n" + Prompt("D:") + "answer OK\n", options);
  ExpectCleanEnd(r, c.what);

  const std::string box = BoxWith(r, Shown("copy C:\\DATA.BIN error = SYS") + c.code);
  EXPECT_FALSE(box.empty()) << "when " << c.what << ", the user should have seen \"copy "
                            << "C:\\DATA.BIN error = SYS" << c.code << "\"; the boxes were:\n"
                            << Texts(Boxes(r));
  EXPECT_EQ(Checksum(D("DATA.BIN")), targetSum)
      << "when " << c.what << ", the old D:\\DATA.BIN was replaced or damaged";
  EXPECT_EQ(Checksum(C("DATA.BIN")), sourceSum) << "when " << c.what << ", the source changed";
  EXPECT_EQ(Listing(D()), (std::set<std::string>{"DATA.BIN"}))
      << "when " << c.what << ", something was left beside the target";
}

INSTANTIATE_TEST_SUITE_P(Faults, IoFaultTest,
                         testing::Values(IoCase{"ReadError", "KESTRAND_FAULT_READ", true,
                                                "0030", "reading the source fails"},
                                         IoCase{"WriteError", "KESTRAND_FAULT_WRITE", false,
                                                "0029", "writing the target fails"},
                                         IoCase{"CloseError", "KESTRAND_FAULT_CLOSE", false,
                                                "0029", "closing the written target fails"}),
                         case_name::ByName());

// ---------------------------------------------------------------------------------------
// A full disk: D: is a small file system of its own, in a mount namespace of this run.

TEST_F(FaultTest, FullDiskKeepsTheOldTargetAndLeavesNoTemporaryFile) {
  tree_.file("c/BIG.BIN", Pattern(3 << 20, 2));
  const std::string sourceSum = Checksum(C("BIG.BIN"));
  const std::string old = Pattern(100 << 10, 3);
  tree_.file("old.bin", old);
  // Put the old target on the small disk; hand its bytes and the listing out afterwards.
  e2e::Options options;
  options.args = {Ini()};
  if (!WithSmallDisk(options, D(), "cp \"$out/old.bin\" \"$m/BIG.BIN\"",
                     "ls -a \"$m\" > \"$out/listing\"; cp \"$m/BIG.BIN\" \"$out/after.bin\"")) {
    GTEST_SKIP() << kNoNamespace;
  }
  e2e::Result r =
      Play("click " ID(ID_LEFTLIST) " 0\nkey F5\n" + Prompt("D:") + "answer OK\n", options);
  ExpectCleanEnd(r, "copying onto a full disk");

  EXPECT_FALSE(BoxWith(r, Shown("copy C:\\BIG.BIN error = SYS0112")).empty())
      << "copying 3 MB onto a disk with 1 MB, the user should have seen \"copy C:\\BIG.BIN "
         "error = SYS0112\"; the boxes were:\n"
      << Texts(Boxes(r));
  EXPECT_EQ(ReadFile(tree_.path("after.bin")), old)
      << "the full disk cost the old D:\\BIG.BIN its contents";
  EXPECT_EQ(ReadFile(tree_.path("listing")), ".\n..\nBIG.BIN\n")
      << "after the full disk, D:\\ holds more than the old target (ls -a)";
  EXPECT_EQ(Checksum(C("BIG.BIN")), sourceSum) << "the source changed";
}

// ---------------------------------------------------------------------------------------
// Permissions, as a user who is not root.

// C:\TREE holds readable files and folders before and after LOCKED, which nobody may read.
struct LockedTree {
  std::map<std::string, std::string> readable;  // relative to TREE, with their contents
};

LockedTree MakeLockedTree(const e2e::TempTree& tree) {
  LockedTree t;
  const char* before[] = {"A1.TXT", "A2.TXT", "AS/A3.TXT"};
  const char* after[] = {"Z1.TXT", "Z2.TXT", "ZS/Z3.TXT", "ZS/DEEP/Z4.TXT"};
  for (const char* name : before) t.readable[name] = std::string("before ") + name;
  for (auto& [name, content] : t.readable) tree.file("c/TREE/" + name, content);
  tree.file("c/TREE/LOCKED/SECRET.TXT", "secret");
  tree.file("c/TREE/LOCKED/INNER/MORE.TXT", "more");
  for (const char* name : after) {
    t.readable[name] = std::string("after ") + name;
    tree.file(std::string("c/TREE/") + name, t.readable[name]);
  }
  return t;
}

void Lock(const fs::path& folder) { fs::permissions(folder, fs::perms::none); }

// The files below a folder with their contents, leaving out one subfolder.
std::map<std::string, std::string> FilesBelow(const fs::path& root, const std::string& skip) {
  std::map<std::string, std::string> files;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    const std::string relative = fs::relative(it->path(), root).string();
    if (relative == skip) {
      it.disable_recursion_pending();
    } else if (it->is_regular_file()) {
      files[relative] = ReadFile(it->path());
    }
  }
  return files;
}

TEST_F(FaultTest, CopyOfATreeWithALockedFolderReportsItAndCopiesTheRest) {
  const LockedTree t = MakeLockedTree(tree_);
  e2e::Options options;
  options.args = {Ini()};
  if (!Unprivileged(options)) GTEST_SKIP() << "setpriv is missing, the test runs as root";
  Lock(C("TREE/LOCKED"));
  e2e::Result r =
      Play("click " ID(ID_LEFTLIST) " 0\nkey F5\n" + Prompt("D:") + "answer OK\n", options);
  ExpectCleanEnd(r, "copying a tree with a locked folder");

  EXPECT_FALSE(BoxWith(r, "invalid subdirectory = SYS0005").empty())
      << "the locked folder should have been reported (\"invalid subdirectory = SYS0005\"); "
         "the boxes were:\n"
      << Texts(Boxes(r));
  EXPECT_EQ(Boxes(r).size(), 1u) << "one folder could not be entered, the boxes were:\n"
                                 << Texts(Boxes(r));
  EXPECT_EQ(FilesBelow(D("TREE"), "LOCKED"), t.readable)
      << "the copy left out readable files beside the locked folder";
  EXPECT_EQ(FilesBelow(C("TREE"), "LOCKED"), t.readable) << "the copy changed the source";
}

// A file system mounted inside the tree (on the folder LOCKED) is not crossed, and the user
// is told so.
TEST_F(FaultTest, CopyOfATreeWithAMountPointReportsItAndCopiesTheRest) {
  const LockedTree t = MakeLockedTree(tree_);
  fs::remove_all(C("TREE/LOCKED"));
  e2e::Options options;
  options.args = {Ini()};
  if (!WithSmallDisk(options, C("TREE/LOCKED"), "echo other > \"$m/OTHER.TXT\"", "true")) {
    GTEST_SKIP() << kNoNamespace;
  }
  e2e::Result r =
      Play("click " ID(ID_LEFTLIST) " 0\nkey F5\n" + Prompt("D:") + "answer OK\n", options);
  ExpectCleanEnd(r, "copying a tree with a mount point");

  EXPECT_FALSE(BoxWith(r, "invalid subdirectory = SYS").empty())
      << "the folder with another file system mounted on it should have been reported "
         "(\"invalid subdirectory = SYS...\"); the boxes were:\n"
      << Texts(Boxes(r));
  EXPECT_EQ(Boxes(r).size(), 1u) << "one folder was not crossed, the boxes were:\n"
                                 << Texts(Boxes(r));
  EXPECT_EQ(FilesBelow(D("TREE"), "LOCKED"), t.readable)
      << "the copy left out files beside the mount point";
  EXPECT_FALSE(fs::exists(D("TREE/LOCKED/OTHER.TXT")))
      << "the copy crossed into the file system mounted inside the tree";
}

TEST_F(FaultTest, SizeOfATreeWithALockedFolderReportsItAndCountsTheRest) {
  const LockedTree t = MakeLockedTree(tree_);
  unsigned long long total = 0;
  for (const auto& [name, content] : t.readable) total += Allocated(C("TREE/" + name));
  e2e::Options options;
  options.args = {Ini()};
  if (!Unprivileged(options)) GTEST_SKIP() << "setpriv is missing, the test runs as root";
  Lock(C("TREE/LOCKED"));
  e2e::Result r = Play("click " ID(ID_LEFTLIST) " 0\nkey F4\nanswer OK\nanswer OK\n", options);
  ExpectCleanEnd(r, "sizing a tree with a locked folder");

  std::vector<std::string> boxes = Boxes(r);
  ASSERT_EQ(boxes.size(), 2u) << "the user should have seen the locked folder and the total:\n"
                              << Texts(boxes);
  EXPECT_NE(boxes[0].find("invalid subdirectory = SYS0005"), std::string::npos)
      << "the locked folder was not reported: " << boxes[0];
  EXPECT_NE(boxes[1].find(TotalBox(total)), std::string::npos)
      << "the total should count every readable file (" << TotalBox(total)
      << "), the user saw: " << boxes[1];
}

// A target folder the user may write into but not list (a drop folder): Copy puts a
// selected file and a tree into it, and a second copy replaces what the first put there.
TEST_F(FaultTest, CopyIntoAFolderThatCannotBeListedPutsEverythingThere) {
  tree_.file("c/TREE/SUB/F.TXT", "first");
  fs::create_symlink("SUB/F.TXT", C("TREE/LINK"));
  tree_.file("c/A.TXT", "first");
  tree_.dir("d/DROP");
  e2e::Options options;
  options.args = {Ini()};
  if (!Unprivileged(options)) GTEST_SKIP() << "setpriv is missing, the test runs as root";
  fs::permissions(D("DROP"), fs::perms::owner_write | fs::perms::owner_exec);
  const std::string script =
      "click 101 0\nclick 101 1 +shift\nkey F5\n" + Prompt("D:\\DROP") + "wait\n";
  for (const char* round : {"first", "second"}) {
    tree_.file("c/TREE/SUB/F.TXT", round);
    tree_.file("c/A.TXT", round);
    e2e::Result r = Play(script, options);
    ExpectCleanEnd(r,
                   std::string("the ") + round + " copy into a folder that cannot be listed");
    EXPECT_TRUE(Boxes(r).empty()) << round << " copy:\n" << Texts(Boxes(r));
    EXPECT_EQ(ReadFile(D("DROP/A.TXT")), round) << "the selected file did not arrive";
    EXPECT_EQ(ReadFile(D("DROP/TREE/SUB/F.TXT")), round) << "the tree did not arrive";
    EXPECT_TRUE(fs::is_symlink(D("DROP/TREE/LINK"))) << "the link did not arrive as a link";
  }
}

TEST_F(FaultTest, EraseInAReadOnlyFolderReportsItAndKeepsTheFile) {
  tree_.file("c/RO/KEEP.TXT", "kept");
  e2e::Options options;
  options.args = {Ini("dirl: c:\\ro\n")};
  if (!Unprivileged(options)) GTEST_SKIP() << "setpriv is missing, the test runs as root";
  fs::permissions(C("RO"), fs::perms::owner_read | fs::perms::owner_exec);
  e2e::Result r = Play("click " ID(ID_LEFTLIST) " 1\nkey F8\nanswer Yes\nanswer OK\n", options);
  ExpectCleanEnd(r, "erasing in a read-only folder");

  EXPECT_FALSE(BoxWith(r, Shown("delete C:\\RO\\KEEP.TXT error = SYS0005")).empty())
      << "the user should have seen \"delete C:\\RO\\KEEP.TXT error = SYS0005\"; the boxes "
         "were:\n"
      << Texts(Boxes(r));
  EXPECT_EQ(ReadFile(C("RO/KEEP.TXT")), "kept") << "the file in the read-only folder was lost";
}

// ---------------------------------------------------------------------------------------
// kill -9 in the middle of a copy (slowed down by the fault library).

TEST_F(FaultTest, KillInTheMiddleOfACopyLeavesNothingBehind) {
  tree_.file("c/BIG.BIN", Pattern(4 << 20, 4));
  tree_.file("d/BIG.BIN", "the old target");
  const std::string sourceSum = Checksum(C("BIG.BIN"));
  const std::string targetSum = Checksum(D("BIG.BIN"));
  const fs::path mark = tree_.path("copying.pid");

  // Once the copy is under way, kill the program.
  std::atomic<bool> killed{false};
  std::thread killer([&] {
    for (int i = 0; i < 3000 && !fs::exists(mark); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const pid_t pid = static_cast<pid_t>(std::atoi(ReadFile(mark).c_str()));
    if (pid <= 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    killed = kill(pid, SIGKILL) == 0;
  });
  e2e::Options options;
  options.env = Preload(
      {{"KESTRAND_FAULT_SLOW", C("BIG.BIN").string()}, {"KESTRAND_FAULT_MARK", mark.string()}});
  e2e::Result r =
      Play("click " ID(ID_LEFTLIST) " 0\nkey F5\n" + Prompt("D:") + "wait\n", options);
  killer.join();
  ASSERT_TRUE(killed) << "the copy was not seen under way, so it could not be killed:\n"
                      << r.transcript << r.errors;

  // Without anonymous files a hidden leftover may stay on disk until the folder is next
  // written; it must never be listed.
  std::set<std::string> left = Listing(D());
  if (!AnonymousFilesIn(D()))
    std::erase_if(left, [](const std::string& n) { return n[0] == '.'; });
  EXPECT_EQ(left, (std::set<std::string>{"BIG.BIN"}))
      << "after kill -9 in the middle of the copy, D:\\ holds more than the old target";
  EXPECT_EQ(Checksum(D("BIG.BIN")), targetSum) << "kill -9 damaged the old D:\\BIG.BIN";
  EXPECT_EQ(Checksum(C("BIG.BIN")), sourceSum) << "kill -9 damaged the source";

  // At the next start, D:\ lists the old target alone.
  e2e::Result next = Play("dump " ID(ID_RIGHTLIST) "\n");
  ExpectCleanEnd(next, "the start after kill -9");
  std::vector<std::string> items = Items(next, 102);
  ASSERT_EQ(items.size(), 1u) << "the next start lists a leftover of the killed copy in D:\\:\n"
                              << next.transcript;
  EXPECT_NE(items[0].find("big     .bin"), std::string::npos) << items[0];
}

// ---------------------------------------------------------------------------------------
// A case twin appears after the pane was drawn: Erase must not take the file it never saw.

TEST_F(FaultTest, EraseDoesNotTakeACaseTwinThatAppearedAfterThePaneWasDrawn) {
  tree_.file("c/report.txt", "the report the user chose");
  const fs::path transcript = tree_.path("transcript.txt");
  // While the question is on the screen, REPORT.TXT appears beside report.txt.
  WhenShown twin(transcript, "you are about to erase data",
                 [&] { tree_.file("c/REPORT.TXT", "a file the user never saw"); });
  e2e::Result r = Play("dump " ID(ID_LEFTLIST) "\nclick " ID(ID_LEFTLIST) " 0\nkey F8\n" +
                       Repeat("wait\n", 20) +
                       "answer Yes\nanswer OK\nwait\nkey F2\nwait\ndump " ID(ID_LEFTLIST) "\n");
  ASSERT_TRUE(twin.Stop()) << "the erase question never showed:\n" << r.transcript;
  ExpectCleanEnd(r, "erasing report.txt after REPORT.TXT appeared");

  EXPECT_EQ(ReadFile(C("REPORT.TXT")), "a file the user never saw")
      << "F8 on report.txt erased REPORT.TXT, a file the pane never showed";
  EXPECT_FALSE(BoxWith(r, "error = SYS0002").empty())
      << "the user should have been told the chosen file was not found (SYS0002); the boxes "
         "were:\n"
      << Texts(Boxes(r));
  EXPECT_EQ(ReadFile(C("report.txt")), "the report the user chose")
      << "with two files answering to its name, report.txt should have been kept";
  EXPECT_EQ(Items(r, 101).size(), 2u) << "after F2 the pane should list both twins:\n"
                                      << r.transcript;
}

// ---------------------------------------------------------------------------------------
// A folder of 600 folders whose names share their first letters (batch 000 .. batch 599):
// their aliases clash here and there, and every folder must go whole all the same, however
// the entries beside it come and go while the walk runs.

struct BatchCase {
  const char* name;
  const char* extra;   // configuration lines
  std::string script;  // after the first wait
  bool moved;          // the folders end up in D:\ (else they are erased)
  bool whole;          // DATASET itself goes (else its contents)
};

void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

class BatchTest : public FaultTest, public testing::WithParamInterface<BatchCase> {};

TEST_P(BatchTest, EveryFolderGoesWhole) {
  const BatchCase& c = GetParam();
  char name[32];
  for (int i = 0; i < 600; ++i) {
    std::snprintf(name, sizeof name, "c/DATASET/batch %03d/part.txt", i);
    tree_.file(name, std::to_string(i));
  }
  tree_.dir("d");
  e2e::Options options;
  options.args = {Ini(c.extra)};
  // The walk over 600 folders is one script step; under the thread sanitizer on a loaded
  // machine it takes longer than a step's usual ten seconds.
  options.env["KESTRAND_SCRIPT_TIMEOUT"] = "60";
  options.timeoutSeconds = 120;
  e2e::Result r = Play(c.script, options);
  ExpectCleanEnd(r, c.name);

  EXPECT_EQ(Boxes(r).size(), c.moved ? 0u : 1u)
      << c.name << ": the user should have seen no box but the question; the boxes were:\n"
      << Texts(Boxes(r));
  const std::set<std::string> left = Listing(C("DATASET"));
  EXPECT_TRUE(left.empty()) << c.name << ": " << left.size()
                            << " folders were left behind in C:\\DATASET, the first "
                            << (left.empty() ? "" : *left.begin());
  if (c.whole) {
    EXPECT_FALSE(fs::exists(C("DATASET"))) << c.name << ": C:\\DATASET stayed";
  }
  if (c.moved) {
    const fs::path moved = c.whole ? D("DATASET") : D();
    EXPECT_EQ(Listing(moved).size(), 600u) << c.name << ": not every folder reached D:\\";
    for (int i : {0, 408, 599}) {
      std::snprintf(name, sizeof name, "batch %03d/part.txt", i);
      EXPECT_EQ(ReadFile(moved / name), std::to_string(i))
          << c.name << ": " << name << " did not reach D:\\ whole";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Walks, BatchTest,
    testing::Values(
        BatchCase{"EraseTree", "", "click 101 0\nkey F8\nanswer Yes\nwait\n", false, true},
        BatchCase{"MoveTree", "", "click 101 0\nkey F6\n" + Prompt("D:") + "wait\n", true,
                  true},
        // The lines in the order the folder gives them, so that batch 000 goes first.
        BatchCase{"EraseEverySelectedLine", "dirl: c:\\dataset\nsort: unsorted\n",
                  "click 101 1\nclick 101 600 +shift\nkey F8\nanswer Yes\nwait\n", false,
                  false},
        BatchCase{"MoveEverySelectedLine", "dirl: c:\\dataset\nsort: unsorted\n",
                  "click 101 1\nclick 101 600 +shift\nkey F6\n" + Prompt("D:") + "wait\n", true,
                  false}),
    [](const testing::TestParamInfo<BatchCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// Another program swaps a folder of the tree for a symlink to a folder outside it at the
// moment the walk opens it (the fault library does it then): the walk reports the folder
// and touches nothing outside.

struct SwapCase {
  const char* name;
  const char* swapped;         // the folder swapped, below the test's tree
  std::string script;          // after the first wait
  const char* at = "";         // the folder whose opening swaps it, when not the folder itself
  bool copiedBefore = false;   // D:\ holds a copy of the tree already
  const char* to = "outside";  // the folder the link leads to, below the test's tree
  const char* box = nullptr;   // the box the user must see, when not "invalid subdirectory"
  const char* writeOnly = "";  // a folder the program (not root) may write into, not list
};

void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

class SwapTest : public FaultTest, public testing::WithParamInterface<SwapCase> {};

// What a folder holds, each file with its bytes, mode and last-write time.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& name : Listing(folder)) {
    struct stat st {};
    lstat((folder / name).c_str(), &st);
    files[name] = ReadFile(folder / name) + " mode " + std::to_string(st.st_mode) + " at " +
                  std::to_string(st.st_mtim.tv_sec);
  }
  return files;
}

TEST_P(SwapTest, NothingOutsideTheTreeIsTouched) {
  const SwapCase& c = GetParam();
  tree_.file("c/TREE/A.TXT", "a");
  tree_.file("c/TREE/SUB/VICTIM.TXT", "from the tree");
  tree_.file("c/TREE/SUB/INNER/DEEP.TXT", "deep");
  fs::create_symlink("VICTIM.TXT", C("TREE/SUB/LINK"));  // walked after INNER
  tree_.file("c/TREE/Z.TXT", "z");
  tree_.file("outside/VICTIM.TXT", "precious", "2001-02-03 04:05:06");
  tree_.file("outside/KEEP.TXT", "kept", "2001-02-03 04:05:06");
  tree_.dir("d");
  if (c.copiedBefore) {
    fs::copy(C("TREE"), D("TREE"), fs::copy_options::recursive);
    tree_.file("d/TREE/SUB/VICTIM.TXT", "the old copy");
  }
  const auto before = Contents(tree_.path(c.to));

  e2e::Options options;
  options.env = Preload({{"KESTRAND_FAULT_SWAP", tree_.path(c.swapped).string()},
                         {"KESTRAND_FAULT_SWAP_TO", tree_.path(c.to).string()},
                         {"KESTRAND_FAULT_SWAP_AT", *c.at ? tree_.path(c.at).string() : ""}});
  if (*c.writeOnly != '\0') {
    tree_.dir(c.writeOnly);
    options.args = {Ini()};
    if (!Unprivileged(options)) GTEST_SKIP() << "setpriv is missing, the test runs as root";
    fs::permissions(tree_.path(c.writeOnly), fs::perms::owner_write | fs::perms::owner_exec);
  }
  e2e::Result r = Play(c.script, options);
  ExpectCleanEnd(r, c.name);

  EXPECT_EQ(Contents(tree_.path(c.to)), before) << c.name << " changed the folder " << c.to
                                                << " that " << c.swapped << " was swapped for";
  if (c.box != nullptr) {
    EXPECT_FALSE(BoxWith(r, Shown(c.box)).empty())
        << c.name << ": the user should have seen \"" << c.box << "\"; the boxes were:\n"
        << Texts(Boxes(r));
  } else if (*c.at == '\0') {
    EXPECT_FALSE(BoxWith(r, "invalid subdirectory = SYS").empty())
        << c.name << ": the swapped folder should have been reported; the boxes were:\n"
        << Texts(Boxes(r));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Attacks, SwapTest,
    testing::Values(
        SwapCase{"Erase", "c/TREE/SUB",
                 "click 101 0\nkey F8\nanswer Yes\nanswer OK\nanswer OK\n"},
        SwapCase{"Move", "c/TREE/SUB",
                 "click 101 0\nkey F6\n" + Prompt("D:") + "answer OK\nanswer OK\n"},
        SwapCase{"CopyTarget", "d/TREE/SUB",
                 "click 101 0\nkey F5\n" + Prompt("D:") + "answer OK\n"},
        SwapCase{"Attributes", "c/TREE/SUB",
                 "click 101 0\nmenu 206\nawait 600\nwait\nclick 604\nwait\nclick 604\nwait\n"
                 "push 605\nanswer OK\n"},
        SwapCase{"Dates", "c/TREE/SUB",
                 "click 101 0\nmenu 239\nawait 700\nwait\nclick 703\nwait\nkey End\n"
                 "key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\ntype 2024\nwait\n"
                 "push 706\nanswer OK\n"},
        // The folder the walk is in is swapped once it has gone on into a folder inside:
        // what the walk does there next stays inside the folder it holds.
        SwapCase{"MoveWithin", "c/TREE/SUB",
                 "click 101 0\nkey F6\n" + Prompt("D:") + "answer OK\nanswer OK\n",
                 "c/TREE/SUB/INNER"},
        SwapCase{"CopyTargetWithin", "d/TREE/SUB",
                 "click 101 0\nkey F5\n" + Prompt("D:") + "wait\n", "d/TREE/SUB/INNER", true},
        SwapCase{"AttributesWithin", "c/TREE/SUB",
                 "click 101 0\nmenu 206\nawait 600\nwait\nclick 604\nwait\nclick 604\nwait\n"
                 "push 605\nwait\n",
                 "c/TREE/SUB/INNER"},
        // The target folder, made new, is swapped for a link into the tree as the copy
        // opens it: the folder it holds is told to be inside the tree, and nothing is copied.
        SwapCase{"CopyTargetIntoTheTree", "d/NEW",
                 "click 101 0\nkey F5\n" + Prompt("D:\\NEW") + "answer OK\n", "", false,
                 "c/TREE/SUB", "cannot copy C:\\TREE into itself"},
        // A target folder that may be written into but not listed is held all the same:
        // the folder made in it, swapped as it is opened, is not written through.
        SwapCase{"CopyIntoAWriteOnlyFolder", "d/DROP/TREE",
                 "click 101 0\nkey F5\n" + Prompt("D:\\DROP") + "answer OK\n", "", false,
                 "outside", nullptr, "d/DROP"},
        SwapCase{"DatesWithin", "c/TREE/SUB",
                 "click 101 0\nmenu 239\nawait 700\nwait\nclick 703\nwait\nkey End\n"
                 "key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\ntype 2024\nwait\n"
                 "push 706\nwait\n",
                 "c/TREE/SUB/INNER"}),
    [](const testing::TestParamInfo<SwapCase>& info) { return info.param.name; });

// A folder of the same file system bind-mounted inside a tree is a mount point all the
// same: Erase reports it and deletes nothing behind it.
TEST_F(FaultTest, EraseOfATreeWithABindMountReportsItAndKeepsWhatIsBehind) {
  tree_.file("c/TREE/A.TXT", "a");
  tree_.file("outside/PRECIOUS.TXT", "precious");
  e2e::Options options;
  options.args = {Ini()};
  if (!WithBindMount(options, tree_.path("outside"), C("TREE/BOUND"))) {
    GTEST_SKIP() << "this machine does not let the test bind-mount a folder in a private "
                    "mount namespace (unshare -m with mount --bind failed)";
  }
  e2e::Result r = Play("click 101 0\nkey F8\nanswer Yes\nanswer OK\nanswer OK\n", options);
  ExpectCleanEnd(r, "erasing a tree with a bind mount");

  EXPECT_EQ(ReadFile(tree_.path("outside/PRECIOUS.TXT")), "precious")
      << "Erase deleted what the bind mount inside the tree showed";
  EXPECT_FALSE(BoxWith(r, Shown("invalid subdirectory = SYS0017")).empty())
      << "the bind mount should have been reported as a folder not entered; the boxes were:\n"
      << Texts(Boxes(r));
  EXPECT_FALSE(fs::exists(C("TREE/A.TXT"))) << "the rest of the tree was not erased";
}

// ---------------------------------------------------------------------------------------
// A tree 30 levels deep, each folder named with 17 characters: its paths are far longer
// than a path the program types may be, and Copy, Size and Erase handle it whole.

TEST_F(FaultTest, ATreeThirtyLevelsDeepIsCopiedSizedAndErasedWhole) {
  std::string relative = "DEEP";
  unsigned long long total = 0;
  for (int level = 1; level <= 30; ++level) {
    char name[32];
    std::snprintf(name, sizeof name, "/level %02d folder-x", level);  // 17 characters
    relative += name;
    total += Allocated(tree_.file("c/" + relative + "/file.txt", std::to_string(level)));
  }
  tree_.dir("d");
  ASSERT_GT(relative.size(), 500u);

  e2e::Result copy = Play("click 101 0\nkey F5\n" + Prompt("D:") + "wait\n");
  ExpectCleanEnd(copy, "copying a tree 30 levels deep");
  EXPECT_EQ(Boxes(copy).size(), 0u) << Texts(Boxes(copy));
  EXPECT_EQ(ReadFile(D(relative + "/file.txt")), "30")
      << "the copy did not reach the deepest folder";
  EXPECT_EQ(HostNames(D("DEEP")), HostNames(C("DEEP"))) << "the copy left out levels";

  // A box about the deepest file shortens its path in the middle.
  fs::permissions(D(relative + "/file.txt"), fs::perms::owner_read);
  e2e::Result again = Play("click 101 0\nkey F5\n" + Prompt("D:") + "answer OK\n");
  ExpectCleanEnd(again, "copying a tree 30 levels deep over a read-only file");
  ASSERT_EQ(Boxes(again).size(), 1u) << Texts(Boxes(again));
  const std::string box = Boxes(again)[0];
  EXPECT_NE(box.find(Shown("copy C:\\...\\")), std::string::npos) << box;
  EXPECT_NE(box.find(Shown("\\file.txt error = SYS0005")), std::string::npos) << box;
  EXPECT_LT(box.size(), 300u) << "the box shows the whole long path: " << box;

  e2e::Result size = Play("click 101 0\nkey F4\nanswer OK\n");
  ExpectCleanEnd(size, "sizing a tree 30 levels deep");
  EXPECT_FALSE(BoxWith(size, TotalBox(total)).empty())
      << "the total should count the file of every level (" << TotalBox(total)
      << "); the boxes were:\n"
      << Texts(Boxes(size));
  EXPECT_EQ(Boxes(size).size(), 1u) << Texts(Boxes(size));

  e2e::Result erase = Play("click 101 0\nkey F8\nanswer Yes\nwait\n");
  ExpectCleanEnd(erase, "erasing a tree 30 levels deep");
  EXPECT_EQ(Boxes(erase).size(), 1u) << "no box but the question; the boxes were:\n"
                                     << Texts(Boxes(erase));
  EXPECT_FALSE(fs::exists(C("DEEP"))) << "the erase left levels of the tree behind";
}

// ---------------------------------------------------------------------------------------
// Another program puts a new file in the place of the one a line shows, while the user
// answers the operation's question: the line's action fails, the new file is untouched.

struct StaleCase {
  const char* name;
  std::string script;     // after the line is selected
  const char* shownWhen;  // the transcript text after which the file is replaced
  const char* box;        // what the user must be told
  const char* copied;     // where the operation would have put the file, below the tree
  // The file is replaced by the fault library as the program first opens it, after the
  // line was checked: what the operation then acts on must be the entry it checked.
  bool asItOpens = false;
};

void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.name; }

// A file's bytes, mode and last-write time.
std::string Signature(const fs::path& file) {
  struct stat st {};
  lstat(file.c_str(), &st);
  return ReadFile(file) + " mode " + std::to_string(st.st_mode) + " at " +
         std::to_string(st.st_mtim.tv_sec);
}

class StaleLineTest : public FaultTest, public testing::WithParamInterface<StaleCase> {};

TEST_P(StaleLineTest, ALineActsOnlyOnTheEntryItShowed) {
  const StaleCase& c = GetParam();
  tree_.file("c/REPORT.TXT", "the report the pane showed");
  const fs::path staged =
      tree_.file("NEW.TMP", "a file the user never saw", "2001-02-03 04:05:06");
  const std::string unseen = Signature(staged);
  tree_.dir("d");
  const fs::path transcript = tree_.path("transcript.txt");
  std::optional<WhenShown> other;
  if (!c.asItOpens) {
    other.emplace(transcript, c.shownWhen, [&] { fs::rename(staged, C("REPORT.TXT")); });
  }
  e2e::Options options;
  if (c.asItOpens) {
    options.env = Preload({{"KESTRAND_FAULT_SWAP", C("REPORT.TXT").string()},
                           {"KESTRAND_FAULT_SWAP_TO", staged.string()},
                           {"KESTRAND_FAULT_SWAP_KIND", "entry"}});
  }
  e2e::Result r = Play("click 101 0\n" + c.script, options);
  ASSERT_TRUE(c.asItOpens || other->Stop()) << c.name << ": the question never showed:\n"
                                            << r.transcript;
  ExpectCleanEnd(r, c.name);

  EXPECT_EQ(Signature(C("REPORT.TXT")), unseen)
      << c.name << " acted on a file the pane never showed";
  EXPECT_FALSE(fs::exists(tree_.path(c.copied))) << c.name << " put the new file in D:\\";
  EXPECT_FALSE(BoxWith(r, Shown(c.box)).empty())
      << c.name << ": the user should have seen \"" << c.box << "\"; the boxes were:\n"
      << Texts(Boxes(r));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StaleLineTest,
    testing::Values(
        StaleCase{"Erase", "key F8\n" + Repeat("wait\n", 20) + "answer Yes\nanswer OK\n",
                  "you are about to erase data", "delete C:\\REPORT.TXT error = SYS0002",
                  "c/REPORT.TXT.gone"},
        StaleCase{"Copy", "key F5\n" + Prompt("D:") + "answer OK\n", "dialog open 400",
                  "copy C:\\REPORT.TXT error = SYS0002", "d/REPORT.TXT"},
        StaleCase{"Move", "key F6\n" + Prompt("D:") + "answer OK\n", "dialog open 400",
                  "move C:\\REPORT.TXT error = SYS0002", "d/REPORT.TXT"},
        StaleCase{"CopyAsItOpens", "key F5\n" + Prompt("D:") + "answer OK\n", "",
                  "copy C:\\REPORT.TXT error = SYS0002", "d/REPORT.TXT", true},
        StaleCase{"AttributesAsItOpens",
                  "menu 206\nawait 600\nwait\nclick 604\nwait\nclick 604\nwait\npush 605\n"
                  "answer OK\n",
                  "", "invalid file info in C:\\REPORT.TXT error = SYS0002", "d/REPORT.TXT",
                  true},
        StaleCase{"DatesAsItOpens",
                  "menu 239\nawait 700\nwait\nclick 703\nwait\nkey End\nkey Backspace\n"
                  "key Backspace\nkey Backspace\nkey Backspace\ntype 2024\nwait\npush 706\n"
                  "answer OK\n",
                  "", "invalid file info in C:\\REPORT.TXT error = SYS0002", "d/REPORT.TXT",
                  true}),
    [](const testing::TestParamInfo<StaleCase>& info) { return info.param.name; });

// Enter on a folder's line after another program put a new folder in its place: the pane
// does not go into a folder it never showed.
TEST_F(FaultTest, OpeningALineWhoseFolderWasReplacedEntersNothing) {
  tree_.file("c/SUB/SHOWN.TXT", "the folder the pane showed");
  const fs::path transcript = tree_.path("transcript.txt");
  WhenShown other(transcript, "\"SUB ", [&] {
    fs::rename(C("SUB"), C("OLD"));
    tree_.file("c/SUB/OTHER.TXT", "a folder the user never saw");
  });
  e2e::Result r = Play("dump 101\nclick 101 0\n" + Repeat("wait\n", 20) +
                       "key Enter\nanswer OK\nwait\ndump 101\n");
  ASSERT_TRUE(other.Stop()) << "the pane never showed SUB:\n" << r.transcript;
  ExpectCleanEnd(r, "opening a line whose folder was replaced");

  EXPECT_FALSE(BoxWith(r, "invalid subdirectory = SYS0002").empty())
      << "the user should have been told the folder was not found; the boxes were:\n"
      << Texts(Boxes(r));
  for (const auto& item : Items(r, 101)) {
    EXPECT_EQ(item.find("other"), std::string::npos)
        << "Enter on the line went into a folder the pane never showed:\n"
        << r.transcript;
  }
}

// Type name after another program put a new file in the place of the line's: the command
// line box does not get a name that now leads to a file the pane never showed.
TEST_F(FaultTest, TypingTheNameOfALineWhoseFileWasReplacedTypesNothing) {
  tree_.file("c/REPORT.TXT", "the report the pane showed");
  const fs::path transcript = tree_.path("transcript.txt");
  WhenShown other(transcript, "\"report ", [&] {
    tree_.file("c/NEW.TMP", "a file the user never saw");
    fs::rename(C("NEW.TMP"), C("REPORT.TXT"));
  });
  e2e::Result r = Play("dump " ID(ID_LEFTLIST) "\nclick " ID(ID_LEFTLIST) " 0\n" +
                       Repeat("wait\n", 20) + "menu " ID(IDM_TYPENAME) "\nanswer OK\nwait\n"
                       "dump " ID(ID_CMDLINE) "\n");
  ASSERT_TRUE(other.Stop()) << "the pane never showed report.txt:\n" << r.transcript;
  ExpectCleanEnd(r, "typing the name of a line whose file was replaced");

  EXPECT_FALSE(BoxWith(r, "file report.txt not found = SYS0002").empty())
      << "the user should have been told the file was not found; the boxes were:\n"
      << Texts(Boxes(r));
  EXPECT_EQ(r.transcript.find("report.txt\""), std::string::npos)
      << "the command line box got the name of a file the pane never showed:\n"
      << r.transcript;
}

// ---------------------------------------------------------------------------------------
// Hostile names: copy and move keep every folder and file name byte for byte.

struct NameCase {
  const char* name;
  std::string bytes;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class HostileNameTest : public FaultTest, public testing::WithParamInterface<NameCase> {};

TEST_P(HostileNameTest, CopyAndMoveKeepTheNameExactly) {
  const NameCase& c = GetParam();
  // A folder and a file inside it, both with the name, and a plain file beside them.
  tree_.file("c/HOSTILE/" + c.bytes + "/" + c.bytes, "inner");
  tree_.file("c/HOSTILE/" + c.bytes + "/PLAIN.TXT", "plain");
  const std::vector<std::string> names = HostNames(C("HOSTILE"));
  ASSERT_EQ(names.size(), 3u) << "the host could not make the names";

  e2e::Result copy = Play("click " ID(ID_LEFTLIST) " 0\nkey F5\n" + Prompt("D:\\COPY"));
  ExpectCleanEnd(copy, std::string("copying a folder named ") + c.name);
  EXPECT_EQ(Boxes(copy).size(), 0u) << Texts(Boxes(copy));
  EXPECT_EQ(HostNames(D("COPY/HOSTILE")), names)
      << "the copy of a folder and a file named with " << c.name << " lost a name";
  EXPECT_EQ(ReadFile(D("COPY/HOSTILE/" + c.bytes + "/" + c.bytes)), "inner")
      << "the copied file named with " << c.name << " lost its contents";

  e2e::Result move = Play("click " ID(ID_LEFTLIST) " 0\nkey F6\n" + Prompt("C:\\MOVED"));
  ExpectCleanEnd(move, std::string("moving a folder named ") + c.name);
  EXPECT_EQ(Boxes(move).size(), 0u) << Texts(Boxes(move));
  EXPECT_EQ(HostNames(C("MOVED/HOSTILE")), names)
      << "the move of a folder and a file named with " << c.name << " destroyed a name";
  EXPECT_FALSE(fs::exists(C("HOSTILE"))) << "the moved folder is still in C:\\";
}

INSTANTIATE_TEST_SUITE_P(
    Names, HostileNameTest,
    testing::Values(NameCase{"Newline", "two\nlines"}, NameCase{"Backslash", "back\\slash"},
                    NameCase{"Colon", "dir:co"}, NameCase{"InvalidUtf8", "bad\xff\xfe\x80name"},
                    NameCase{"Chinese", "\xe6\x8a\xa5\xe5\x91\x8a"},
                    NameCase{"Japanese", "\xe3\x83\xac\xe3\x83\x9d\xe3\x83\xbc\xe3\x83\x88"},
                    NameCase{"Longest", std::string(251, 'n') + ".txt"}),
    case_name::ByName());

// ---------------------------------------------------------------------------------------
// A configuration argument that is no regular file: the box, and start-up goes on.

struct ConfigCase {
  const char* name;
  std::function<std::string(const e2e::TempTree&)> make;  // gives the argument
};

void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

class ConfigFileTest : public FaultTest, public testing::WithParamInterface<ConfigCase> {};

TEST_P(ConfigFileTest, StartUpReportsItAndGoesOn) {
  const ConfigCase& c = GetParam();
  const std::string argument = c.make(tree_);
  e2e::Options options;
  options.args = {argument};
  options.timeoutSeconds = 40;
  LimitMemory(options);
  options.script = "answer OK\nwait\ndump windows\n";
  e2e::Result r = e2e::Run(tree_, options);
  ExpectCleanEnd(r, std::string("starting with ") + c.name + " as the configuration file");

  EXPECT_FALSE(BoxWith(r, Shown("error with configuration file: " + argument)).empty())
      << "with " << c.name << " as the configuration file, the user should have seen "
      << "\"error with configuration file: " << argument << "\"; the boxes were:\n"
      << Texts(Boxes(r));
  EXPECT_FALSE(e2e::LinesStartingWith(r.transcript, "window " ID(ID_RESOURCES) " ").empty())
      << "the main window did not come up:\n"
      << r.transcript;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ConfigFileTest,
    testing::Values(ConfigCase{"Fifo",
                               [](const e2e::TempTree& tree) {
                                 const fs::path fifo = tree.path("pipe.ini");
                                 mkfifo(fifo.c_str(), 0600);
                                 return fifo.string();
                               }},
                    ConfigCase{"DevZero", [](const e2e::TempTree&) { return "/dev/zero"; }},
                    ConfigCase{"Directory",
                               [](const e2e::TempTree& tree) {
                                 return tree.dir("folder.ini").string();
                               }}),
    case_name::ByName());

// ---------------------------------------------------------------------------------------
// Damaged stored positions: the program starts and shows its frame on the screen.

struct PositionCase {
  const char* name;
  std::string profile;
  const char* exact = nullptr;  // where a sound position puts the frame
};

void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

class StoredPositionTest : public FaultTest,
                           public testing::WithParamInterface<PositionCase> {};

std::string Stored(const std::string& pos) {
  return "# Kestrand/2 window positions\nentry \"Kestrand/2\" \"SizePos\"\npos " + pos +
         "\nend\n";
}

long Field(const std::string& line, const std::string& key) {
  auto at = line.find(" " + key + "=");
  return at == std::string::npos ? -1 : std::atol(line.c_str() + at + key.size() + 2);
}

TEST_P(StoredPositionTest, FrameComesUpOnTheScreen) {
  const PositionCase& c = GetParam();
  std::ofstream(tree_.path("profile"), std::ios::binary) << c.profile;
  e2e::Options options;
  options.args = {Ini("para: on\n")};
  options.timeoutSeconds = 40;
  LimitMemory(options);
  e2e::Result r = Play("dump windows\n", options);
  ExpectCleanEnd(r, std::string("starting with the stored position ") + c.name);

  auto frames = e2e::LinesStartingWith(r.transcript, "window " ID(ID_RESOURCES) " ");
  ASSERT_EQ(frames.size(), 1u) << "with the stored position " << c.name
                               << ", the frame did not come up:\n"
                               << r.transcript << r.errors;
  const long x = Field(frames[0], "x"), y = Field(frames[0], "y");
  const long cx = Field(frames[0], "cx"), cy = Field(frames[0], "cy");
  EXPECT_TRUE(x >= 0 && y >= 0 && cx > 0 && cy > 0 && x + cx <= 1024 && y + cy <= 768)
      << "with the stored position " << c.name << ", the frame is not on the 1024 x 768 "
      << "screen: " << frames[0];
  if (c.exact != nullptr) {
    EXPECT_NE(frames[0].find(c.exact), std::string::npos)
        << "the stored position was not used: " << frames[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, StoredPositionTest,
    testing::Values(PositionCase{"Sound", Stored("10 20 600 400"), "x=10 y=20 cx=600 cy=400"},
                    PositionCase{"Largest", Stored("0 0 2147483647 2147483647")},
                    PositionCase{"Huge", Stored("0 0 40000 40000")},
                    PositionCase{"FarAway", Stored("-2000000000 2000000000 500 400")},
                    PositionCase{"Garbage",
                                 "entry \"Kestrand/2\" \"SizePos\"\npos 12 x\xff\xfe 9\n"
                                 "pp 32776/101 3 zz\npp ../../1 15 ffff\x01\x02\nend\n"
                                 "\x7f\x45\x4c\x46\x00\x00garbage\nentry \"Kestrand/2\"\n"s}),
    case_name::ByName());

}  // namespace
