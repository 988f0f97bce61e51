// SPDX-License-Identifier: GPL-3.0-or-later
// tests/support/e2e.cpp: temporary folders and scripted runs of the program.
#include "support/e2e.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {

// Gives end-to-end tests a scratch tree and one call that launches the program in it and collects
// its output. Run writes the script into a TempTree, builds the environment and arguments, forks,
// waits with a deadline, then reads the output files back through ReadFile into a Result. The text
// helpers below prepare scripts and pick lines out of such output. Run uses fixed file names
// directly under the tree's root, so two runs at the same time need separate trees.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

namespace {

void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Fields are shifted to what struct tm expects: "2024-03-05 10:20:30" becomes tm_year 124 and
// tm_mon 2. Fewer than six numbers throws.
void SetLastWrite(const fs::path& path, const std::string& stamp) {
  std::tm tm{};
  if (sscanf(stamp.c_str(), "%d-%d-%d %d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
             &tm.tm_hour, &tm.tm_min, &tm.tm_sec) != 6) {
    throw std::runtime_error("bad time stamp " + stamp);
  }
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  // A negative value makes mktime work out whether daylight saving applies on that date; 0 would
  // shift summer times by an hour in zones that have it.
  tm.tm_isdst = -1;
  timeval times[2];
  times[0].tv_sec = times[1].tv_sec = mktime(&tm);
  times[0].tv_usec = times[1].tv_usec = 0;
  if (utimes(path.c_str(), times) != 0) throw std::runtime_error("utimes " + path.string());
}

}  // namespace

TempTree::TempTree() {
  // mkdtemp replaces the six X characters in place, so after the call pattern holds the real
  // folder name.
  std::string pattern = (fs::temp_directory_path() / "kestrand-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
}

TempTree::~TempTree() {
  std::error_code ignored;
  // Read-only folders would stop the removal; give the owner write permission back.
  for (auto it = fs::recursive_directory_iterator(root_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // The permissions change comes before the iterator advances, because advancing is what opens
    // this folder. Symlinks are left out, since the change would follow them to targets outside
    // the tree.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(root_, ignored);
}

fs::path TempTree::dir(const std::string& relative) const {
  fs::path p = root_ / relative;
  fs::create_directories(p);
  return p;
}

fs::path TempTree::file(const std::string& relative, const std::string& content,
                        const std::string& lastWrite) const {
  fs::path p = root_ / relative;
  fs::create_directories(p.parent_path());
  WriteFile(p, content);
  // Must follow the write, which itself sets the modification time to now.
  if (!lastWrite.empty()) SetLastWrite(p, lastWrite);
  return p;
}

fs::path BinDir() { return fs::path(KESTRAND_BIN_DIR); }

Result Run(const TempTree& tree, const Options& options) {
  fs::create_directories(tree.path("c"));
  fs::create_directories(tree.path("d"));
  fs::create_directories(tree.path("xdg"));
  const fs::path script = tree.path("script.txt");
  const fs::path transcript = tree.path("transcript.txt");
  const fs::path errors = tree.path("stderr.txt");
  const fs::path console = tree.path("console.log");
  WriteFile(script, options.script);
  std::error_code ignored;
  // A tree can serve several runs; without the removal, a run that writes no transcript or log
  // would return the previous one's.
  fs::remove(transcript, ignored);
  fs::remove(console, ignored);

  // The map keeps one value per name, so the assignments below replace inherited variables instead
  // of adding duplicates.
  std::map<std::string, std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry(*e);
    auto eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  env["KESTRAND_BACKEND"] = "headless";
  env["KESTRAND_SCREEN"] = "1024x768";
  env["KESTRAND_DRIVES"] = "C=" + tree.path("c").string() + ";D=" + tree.path("d").string();
  env["KESTRAND_PROFILE"] = tree.path("profile").string();
  env["KESTRAND_SCRIPT"] = script.string();
  env["KESTRAND_TRANSCRIPT"] = transcript.string();
  env["KESTRAND_CONSOLE"] = "none";
  env["KESTRAND_CONSOLE_LOG"] = console.string();
  env["XDG_CONFIG_HOME"] = tree.path("xdg").string();
  env["XDG_CONFIG_DIRS"] = tree.path("xdg-system").string();
  env["HOME"] = tree.root().string();
  env.erase("DISPLAY");
  env.erase("WAYLAND_DISPLAY");
  // Applied last, so a test can override any default and even bring back DISPLAY or
  // WAYLAND_DISPLAY.
  for (const auto& [key, value] : options.env) env[key] = value;

  std::vector<std::string> envStrings;
  for (const auto& [key, value] : env) envStrings.push_back(key + "=" + value);
  // The pointers refer into envStrings, so they are taken only once it is complete: a later
  // push_back could move the strings. argv below follows the same rule.
  std::vector<char*> envp;
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  const fs::path program = options.program.empty() ? BinDir() / "kestrand" : options.program;
  std::vector<std::string> argStrings{program.string()};
  argStrings.insert(argStrings.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (auto& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  const fs::path cwd =
      options.workingDirectory.empty() ? tree.path("c") : options.workingDirectory;

  // Everything that allocates is done before the fork, leaving the child little more than system
  // calls before execve.
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    if (err >= 0) dup2(err, 2);
    if (in >= 0) dup2(in, 0);
    // The child leads its own process group, so the timeout can also kill processes it started
    // that stayed in that group.
    setpgid(0, 0);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    // Reached only when execve fails. 127 reports that, 126 a failed chdir, and _exit leaves the
    // parent's copied stdio buffers unflushed.
    _exit(127);
  }

  Result result;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  int status = 0;
  for (;;) {
    // WNOHANG returns at once, so the loop polls every 20 ms and can watch the deadline.
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      // SIGKILL cannot be caught, so this blocking wait reaps the child and fills status with a
      // signal death, leaving result.status at -1.
      waitpid(pid, &status, 0);
      result.errors = "e2e: the program did not end within the time limit\n";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.transcript = ReadFile(transcript);
  // Appended, so a timeout note stays in front of what the program printed.
  result.errors += ReadFile(errors);
  result.consoleLog = ReadFile(console);
  return result;
}

std::string ExpandDriveC(const TempTree& tree, std::string text) {
  const std::string c = tree.path("c").string();
  // The search resumes behind the inserted path, so a {C} inside the path itself is not expanded
  // again.
  for (size_t at = text.find("{C}"); at != std::string::npos;
       at = text.find("{C}", at + c.size())) {
    text.replace(at, 3, c);
  }
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // getline removes only the line feed; this drops the carriage return of a CRLF ending.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix) {
  std::vector<std::string> found;
  for (auto& line : Lines(text)) {
    // With start position 0, rfind can match only at the beginning of the line. An empty prefix
    // selects every line.
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

}  // namespace e2e
