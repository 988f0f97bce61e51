// SPDX-License-Identifier: GPL-3.0-or-later
// tests/dos/drive_fixture.h: drives C: and D: on fresh temporary folders (E: names a
// folder that does not exist), with the host cwd and the current directory on C:.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dos/dos.h"

namespace fs = std::filesystem;

class DriveFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  fs::path C(const std::string& relative = "") const { return root_ / "c" / relative; }
  fs::path D(const std::string& relative = "") const { return root_ / "d" / relative; }

  // Writes a file (making its folders) and returns its path.
  fs::path Write(const fs::path& path, const std::string& content = "") const;
  static std::string Read(const fs::path& path);
  // Names in a host folder, sorted.
  static std::vector<std::string> HostNames(const fs::path& folder);

  // Runs fn in a child process under an unprivileged user id (so that permissions hold
  // even when the tests run as root) and returns its exit status.
  static int AsUnprivileged(const std::function<int()>& fn);
  // Runs fn in a child process as this user (for a mount namespace of its own) and returns
  // its exit status.
  static int InChildProcess(const std::function<int()>& fn);

  fs::path root_;
  fs::path oldCwd_;
};

// Every name a search of a program folder returns, in order.
std::vector<std::string> SearchNames(const std::string& pattern, ULONG mask = 0x37);
