// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/host_program.cpp: program names in DOS style found among host files.
#include "platform/session/host_program.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "platform/dos/host_paths.h"

namespace session {

namespace {

// Finds the host file behind a program name by trying several spellings of it until one is a
// runnable regular file. FindHostProgram builds the spellings once, then takes one of two routes:
// a name with a slash is looked up in its own directory, while others go to the base services and,
// if bare, on to PATH. The ProgramSearch passed in decides which extensions may be dropped or
// added and which files count without execute permission. FindOnPath shares the PATH list but
// accepts the exact name alone.
char AsciiUpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpperChar(a[i]) != AsciiUpperChar(b[i])) return false;
  }
  return true;
}

// Folders commonly carry execute permission as well, so the regular-file test has to come before
// access().
bool IsRunnable(const std::string& path, const ProgramSearch& search) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (access(path.c_str(), X_OK) == 0) return true;
  for (std::string_view ext : search.scripts) {
    if (HasExtension(path, ext)) return true;
  }
  return false;
}

// The names a program name may stand for, the name itself first.
std::vector<std::string> Candidates(std::string_view name, const ProgramSearch& search) {
  // Callers take the first hit, so this order is a ranking. With CommandSearch, "RUN" gives RUN,
  // RUN.cmd, RUN.bat, RUN.exe, RUN.com, and "VIEW.EXE" gives VIEW.EXE, VIEW.
  std::vector<std::string> names{std::string(name)};
  for (std::string_view ext : search.droppable) {
    if (HasExtension(name, ext)) names.emplace_back(name.substr(0, name.size() - ext.size()));
  }
  size_t lastSeparator = name.find_last_of("\\/:");
  std::string_view base =
      lastSeparator == std::string_view::npos ? name : name.substr(lastSeparator + 1);
  // Only a dot in the last component counts, so "A.B\RUN" still gets its extensions.
  if (base.find('.') == std::string_view::npos) {
    for (std::string_view ext : search.addable)
      names.push_back(std::string(name) + std::string(ext));
  }
  return names;
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// A runnable file called `base` in the host directory `dir`, the exact name first.
std::optional<std::string> FindInHostDirectory(const std::string& dir, std::string_view base,
                                               const ProgramSearch& search) {
  std::string exact = dir + "/" + std::string(base);
  // Trying the exact name first lets it win whatever order readdir uses, and saves reading the
  // directory.
  if (IsRunnable(exact, search)) return exact;
  std::unique_ptr<DIR, DirCloser> handle(opendir(dir.c_str()));
  if (!handle) return std::nullopt;
  while (const dirent* entry = readdir(handle.get())) {
    if (!SameIgnoringCase(entry->d_name, base)) continue;
    std::string path = dir + "/" + entry->d_name;
    // A match that cannot be run, such as a folder of that name, does not end the scan; another
    // spelling in a different case may follow.
    if (IsRunnable(path, search)) return path;
  }
  return std::nullopt;
}

std::string BaseName(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string DirName(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // Cutting "/view" at its slash would leave an empty directory name, so the root is kept.
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

// The absolute directories of PATH. Relative entries (an empty one means ".") would make
// a search depend on where the host process happens to be, so they are left out.
std::vector<std::string> PathDirectories() {
  const char* path = std::getenv("PATH");
  // The default applies only when PATH is unset; a PATH that is set but empty gives no
  // directories.
  std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::vector<std::string> result;
  while (!dirs.empty()) {
    size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    // After the last entry `dirs` becomes empty, which ends the loop. "/bin::lib:/opt" yields
    // "/bin" and "/opt".
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    if (!dir.empty() && dir[0] == '/') result.emplace_back(dir);
  }
  return result;
}

}  // namespace

const ProgramSearch& ProgramNameSearch() {
  static const ProgramSearch search{{".exe", ".com"}, {}, {}};
  return search;
}

const ProgramSearch& CommandSearch() {
  static const ProgramSearch search{
      {".exe", ".com", ".cmd", ".bat"}, {".cmd", ".bat", ".exe", ".com"}, {".cmd", ".bat"}};
  return search;
}

bool HasExtension(std::string_view name, std::string_view extension) {
  // The strict comparison keeps the subtraction from wrapping and means ".exe" alone has no
  // extension, so dropping one never leaves an empty name.
  return name.size() > extension.size() &&
         SameIgnoringCase(name.substr(name.size() - extension.size()), extension);
}

std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = AsciiUpperChar(c);
  return upper;
}

std::optional<std::string> FindHostProgram(std::string_view name, const ProgramSearch& search) {
  if (name.empty()) return std::nullopt;
  const std::vector<std::string> names = Candidates(name, search);

  if (name.find('/') != std::string_view::npos) {
    // A host path, absolute or relative to the current directory.
    for (const std::string& candidate : names) {
      std::string full =
          candidate[0] == '/' ? candidate : dos::CurrentHostDirectory() + "/" + candidate;
      // Only the last component is matched without regard to case; the directory part is opened as
      // written. "bin/VIEW.EXE" can find "bin/view", but not "BIN/view".
      if (auto found = FindInHostDirectory(DirName(full), BaseName(full), search)) return found;
    }
    return std::nullopt;
  }

  // DOS style: the base services resolve drive letters, case and short-name aliases.
  for (const std::string& candidate : names) {
    auto found = dos::ExistingHostPath(dos::Utf8ToCp850(candidate));
    if (found && IsRunnable(*found, search)) return found;
  }
  // A name that gives a drive or folder must not fall through to a program of the same name on
  // PATH.
  if (name.find_first_of("\\:") != std::string_view::npos) return std::nullopt;

  // Directories form the outer loop, so an earlier one wins even with a later spelling: "run.cmd"
  // in the first beats "run" in the second.
  for (const std::string& dir : PathDirectories()) {
    for (const std::string& candidate : names) {
      if (auto found = FindInHostDirectory(dir, candidate, search)) return found;
    }
  }
  return std::nullopt;
}

std::optional<std::string> FindOnPath(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (name[0] == '/') {
    std::string path(name);
    return access(path.c_str(), X_OK) == 0 ? std::optional(path) : std::nullopt;
  }
  // A relative path would depend on the current directory, which this search leaves out.
  if (name.find('/') != std::string_view::npos) return std::nullopt;
  for (const std::string& dir : PathDirectories()) {
    std::string path = dir + "/" + std::string(name);
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(path.c_str(), X_OK) == 0) {
      return path;
    }
  }
  return std::nullopt;
}

}  // namespace session
