// SPDX-License-Identifier: GPL-3.0-or-later
// tests/dos/drive_fixture.cpp: temporary drives for the base-service tests.
#include "drive_fixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/dos/test_hooks.h"

// Builds a throwaway tree for a test, points KESTRAND_DRIVES at it and hands control back with the
// old working directory and the tree removed. The variable and the host cwd are set before the map
// is reloaded, because the reload is what picks both up. The child-process helpers fork so that a
// changed user id or namespace ends with the child, and SearchNames runs a search through the Dos
// calls from open to close.
void DriveFixture::SetUp() {
  char pattern[] = "/tmp/kestrand-dos-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  root_ = pattern;
  fs::create_directories(C());
  fs::create_directories(D());
  std::string drives =
      "C=" + C().string() + ";D=" + D().string() + ";E=" + (root_ / "gone").string();
  setenv("KESTRAND_DRIVES", drives.c_str(), 1);
  oldCwd_ = fs::current_path();
  fs::current_path(C());
  dos::ReloadDriveMapForTests();
}

void DriveFixture::TearDown() {
  fs::current_path(oldCwd_);
  std::error_code ignored;
  // Opens up folders that a test has locked, since remove_all could not empty them. The chmod
  // comes before the increment, which descends into that folder. Links are skipped because chmod
  // would follow them.
  for (auto it = fs::recursive_directory_iterator(root_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (!it->is_symlink()) chmod(it->path().c_str(), 0755);
  }
  chmod(root_.c_str(), 0755);
  fs::remove_all(root_, ignored);
}

fs::path DriveFixture::Write(const fs::path& path, const std::string& content) const {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::string DriveFixture::Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> DriveFixture::HostNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

int DriveFixture::AsUnprivileged(const std::function<int()>& fn) {
  pid_t child = fork();
  if (child == 0) {
    // The group goes first: once the root user id is given up, setgid would be refused. 99 marks a
    // failed switch.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
    _exit(fn());
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal gives -1, which no exit status (0 to 255) can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int DriveFixture::InChildProcess(const std::function<int()>& fn) {
  pid_t child = fork();
  if (child == 0) _exit(fn());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> SearchNames(const std::string& pattern, ULONG mask) {
  std::vector<std::string> names;
  HDIR hdir = HDIR_CREATE;
  FILEFINDBUF3 entry;
  ULONG count = 1;
  APIRET rc =
      DosFindFirst(pattern.c_str(), &hdir, mask, &entry, sizeof entry, &count, FIL_STANDARD);
  if (rc != NO_ERROR) return names;
  do {
    names.push_back(entry.achName);
    // The call overwrites count with the number found, so it must ask for one record again.
    count = 1;
  } while (DosFindNext(hdir, &entry, sizeof entry, &count) == NO_ERROR);
  EXPECT_EQ(DosFindClose(hdir), NO_ERROR);
  return names;
}
