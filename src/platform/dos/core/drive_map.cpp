// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/drive_map.cpp: the drive map from KESTRAND_DRIVES (default C: = home,
// Z: = /), the current drive and the current directory of each drive.
#include "platform/dos/core/drive_map.h"
#include "platform/dos/core/thread_control.h"
#include "platform/dos/test_hooks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace dos {
namespace {

// A drive's root as an absolute host path without a trailing slash ("/" stays "/"). An
// existing folder is taken by its real path, so that the host cwd can be found on it.
std::optional<std::string> NormalRoot(const std::string& text) {
  if (text.empty() || text[0] != '/') return std::nullopt;
  std::string path = std::filesystem::path(text).lexically_normal().string();
  char real[PATH_MAX];
  // When realpath fails, as for a folder that does not exist, the lexical path stays: the drive is
  // still in the map, and DriveReady tells whether it can be used.
  if (realpath(path.c_str(), real) != nullptr) path = real;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The character after the root must be a slash or the end, so that /home/al does not hold
// /home/alice. The root "/" is a case of its own because its slash is already part of it.
bool IsBelow(const std::string& path, const std::string& root) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path.compare(0, root.size(), root) == 0 &&
         (path.size() == root.size() || path[root.size()] == '/');
}

// Empty pieces are dropped: "/src//lib" gives src and lib, and an empty text gives no components,
// which is the drive's root.
HostComponents Split(const std::string& relative) {
  HostComponents out;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    if (end > start) out.push_back(relative.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace

std::string JoinHostPath(const std::string& root, const HostComponents& components) {
  std::string path = root;
  for (const auto& component : components) {
    if (path.empty() || path.back() != '/') path += '/';
    path += component;
  }
  return path;
}

// The mutex guards all the fields. Arrays are indexed by drive number less one, while currentDrive
// holds the number itself, with 0 for none found yet.
struct DriveMap::State {
  mutable std::mutex mutex;
  std::array<std::optional<std::string>, kDriveCount> roots;
  std::array<HostComponents, kDriveCount> current;
  ULONG currentDrive = 0;

  // Takes no lock itself: the constructor runs it before the map can be reached, and Reload holds
  // the mutex. For that reason it calls LocateLocked, since Locate would lock the same mutex
  // again.
  void Load() {
    roots = {};
    current = {};
    currentDrive = 0;
    const char* mapText = std::getenv("KESTRAND_DRIVES");
    bool any = false;
    if (mapText != nullptr && *mapText != '\0') {
      std::string text = mapText;
      size_t start = 0;
      while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string entry = text.substr(start, end - start);
        start = end + 1;
        if (entry.empty()) continue;
        std::optional<std::string> root;
        // An entry shorter than two characters gets '\0', which fails the letter test below before
        // entry[1] is looked at.
        char letter = entry.size() >= 2 ? entry[0] : '\0';
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        if (letter >= 'A' && letter <= 'Z' && entry[1] == '=')
          root = NormalRoot(entry.substr(2));
        if (!root) {
          std::fprintf(stderr,
                       "kestrand: KESTRAND_DRIVES: \"%s\" is not LETTER=/absolute/folder; "
                       "ignored\n",
                       entry.c_str());
          continue;
        }
        // A letter given twice keeps its last valid root.
        roots[letter - 'A'] = *root;
        any = true;
      }
      if (!any)
        std::fprintf(stderr, "kestrand: KESTRAND_DRIVES names no drive; using C: and Z:\n");
    }
    // One valid entry is enough to leave both defaults out. Without HOME, or with a relative one,
    // only Z: is set here.
    if (!any) {
      const char* home = std::getenv("HOME");
      if (home != nullptr) roots['C' - 'A'] = NormalRoot(home);
      roots['Z' - 'A'] = "/";
    }
    // The current directory starts as the host cwd on the drive that holds it best.
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) != nullptr) {
      if (auto located = LocateLocked(cwd)) {
        currentDrive = located->first;
        current[located->first - 1] = located->second;
      }
    }
    // The host cwd lies on no drive: the lowest letter with a root becomes current, at that root.
    if (currentDrive == 0) {
      for (ULONG d = 1; d <= kDriveCount; ++d) {
        if (roots[d - 1]) {
          currentDrive = d;
          break;
        }
      }
    }
  }

  std::optional<std::pair<ULONG, HostComponents>> LocateLocked(
      const std::string& hostPath) const {
    std::string path = std::filesystem::path(hostPath).lexically_normal().string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    ULONG best = 0;
    size_t bestLength = 0;
    for (ULONG d = 1; d <= kDriveCount; ++d) {
      const auto& root = roots[d - 1];
      // The longest root wins: with C: at /home/al and Z: at /, the path /home/al/src belongs to
      // C:. Of two drives with the same root, the lower letter is kept.
      if (root && IsBelow(path, *root) && (best == 0 || root->size() > bestLength)) {
        best = d;
        bestLength = root->size();
      }
    }
    if (best == 0) return std::nullopt;
    // For /home/al/src on /home/al, substr(8) leaves "/src", and Split drops the empty piece
    // before the slash.
    std::string rest = bestLength == 1 ? path.substr(1) : path.substr(bestLength);
    return std::make_pair(best, Split(rest));
  }
};

DriveMap::DriveMap() : state_(new State) { state_->Load(); }

DriveMap& DriveMap::Instance() {
  static DriveMap* map = new DriveMap;  // outlives static destructors of other threads' users
  return *map;
}

std::optional<std::string> DriveMap::Root(ULONG drive) const {
  if (drive < 1 || drive > kDriveCount) return std::nullopt;
  std::lock_guard lock(state_->mutex);
  return state_->roots[drive - 1];
}

ULONG DriveMap::LogicalMap() const {
  std::lock_guard lock(state_->mutex);
  ULONG map = 0;
  for (ULONG d = 0; d < kDriveCount; ++d) {
    // Bit 0 stands for A:, so C: and Z: together give 0x2000004.
    if (state_->roots[d]) map |= 1u << d;
  }
  return map;
}

ULONG DriveMap::CurrentDrive() const {
  std::lock_guard lock(state_->mutex);
  return state_->currentDrive;
}

// The number is stored unchecked; DosSetDefaultDisk makes sure first that the drive has a root.
// CheckAlive runs under the lock for the reason given in SetCurrentDirectory.
void DriveMap::SetCurrentDrive(ULONG drive) {
  std::lock_guard lock(state_->mutex);
  CheckAlive();
  state_->currentDrive = drive;
}

HostComponents DriveMap::CurrentDirectory(ULONG drive) const {
  if (drive < 1 || drive > kDriveCount) return {};
  std::lock_guard lock(state_->mutex);
  return state_->current[drive - 1];
}

void DriveMap::SetCurrentDirectory(ULONG drive, HostComponents components) {
  if (drive < 1 || drive > kDriveCount) return;
  std::lock_guard lock(state_->mutex);
  // Checked under the lock: once DosKillThread has passed Fence(), a killed thread can no
  // longer move the current directory that the others rely on.
  CheckAlive();
  state_->current[drive - 1] = std::move(components);
}

// Taking the mutex waits out a setter that is already past its CheckAlive; one that gets the mutex
// later makes that check afresh.
void DriveMap::Fence() const { std::lock_guard lock(state_->mutex); }

std::optional<std::pair<ULONG, HostComponents>> DriveMap::Locate(
    const std::string& hostPath) const {
  std::lock_guard lock(state_->mutex);
  return state_->LocateLocked(hostPath);
}

// Current directories and the current drive are reset along with the roots, under one lock, so no
// other thread sees a half-loaded map.
void DriveMap::Reload() {
  std::lock_guard lock(state_->mutex);
  state_->Load();
}

bool DriveReady(const std::string& root) {
  // "root/." resolves only when the root is a folder: one call checks both.
  return access((root + "/.").c_str(), R_OK | X_OK) == 0;
}

namespace {

bool IsBelowOrSame(const std::string& path, const std::string& folder) {
  return path.compare(0, folder.size(), folder) == 0 &&
         (path.size() == folder.size() || path[folder.size()] == '/');
}

}  // namespace

// Looks at the current directory of every drive that has a root, not just the current drive's. The
// lock is taken anew for each read, so the answer can be outdated once another thread changes a
// directory.
bool HoldsCurrentDirectory(const std::string& hostPath) {
  auto& drives = DriveMap::Instance();
  for (ULONG drive = 1; drive <= kDriveCount; ++drive) {
    auto root = drives.Root(drive);
    if (!root) continue;
    if (IsBelowOrSame(JoinHostPath(*root, drives.CurrentDirectory(drive)), hostPath)) {
      return true;
    }
  }
  return false;
}

void ReloadDriveMapForTests() { DriveMap::Instance().Reload(); }

}  // namespace dos
