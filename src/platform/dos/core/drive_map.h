// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/drive_map.h: the drive letters, the host folder that is the root of each,
// the current drive and a current directory per drive, shared by every thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace dos {

constexpr ULONG kDriveCount = 26;  // A: to Z:, numbered 1 to 26

// Host names of the folders below a drive's root, outermost first.
using HostComponents = std::vector<std::string>;

// A host path made of a drive root and components below it.
std::string JoinHostPath(const std::string& root, const HostComponents& components);

class DriveMap {
 public:
  // The process-wide map, read from KESTRAND_DRIVES and the host cwd on first use.
  static DriveMap& Instance();

  // The host folder of a drive (1 = A:), or std::nullopt for a letter not in the map.
  std::optional<std::string> Root(ULONG drive) const;
  // Bit 0 for A: and so on, one bit per drive in the map.
  ULONG LogicalMap() const;

  ULONG CurrentDrive() const;
  void SetCurrentDrive(ULONG drive);
  HostComponents CurrentDirectory(ULONG drive) const;
  void SetCurrentDirectory(ULONG drive, HostComponents components);
  // Waits until no thread is inside a change of the drives or directories.
  void Fence() const;

  // The drive whose root is the longest prefix of a host path, and the components below
  // that root; std::nullopt when the path lies on no drive.
  std::optional<std::pair<ULONG, HostComponents>> Locate(const std::string& hostPath) const;

  // Reads the map and the current directories again from the environment.
  void Reload();

 private:
  DriveMap();
  struct State;
  State* state_;
};

// True when a drive's host folder exists and can be read: a drive whose folder is
// missing or unreadable behaves as a drive without a medium.
bool DriveReady(const std::string& root);

// True when a host folder is the current directory of a drive, or holds one: it may not
// be removed or moved away.
bool HoldsCurrentDirectory(const std::string& hostPath);

}  // namespace dos
