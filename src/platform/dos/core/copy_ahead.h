// platform/dos/core/copy_ahead.h: copies of a folder's files written ahead of the walk that
// puts them in place. The I/O threads write each planned file into an anonymous file in
// the target folder; the walk takes them in its own order and links each one in, so that
// what it does not take (after a Cancel or an Abort) is never seen under any name.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/dos/core/temp_file.h"
#include "platform/dos/dos.h"

namespace dos {

// A file copied ahead: its source (path and host name), how opening it went, its
// status, and for a regular file the complete copy (data, stored attributes, mode,
// times) or why writing it failed.
struct PreparedCopy {
  std::string sourcePath;
  std::string hostName;
  APIRET openRc = NO_ERROR;
  struct stat source {};
  bool isFile = false;  // a regular file: temp or writeRc tells how its copy went
  bool named = true;    // false: the program name led to no single entry
  APIRET writeRc = NO_ERROR;
  std::optional<TempFile> temp;
};

class CopyAhead {
 public:
  // At most this many files and bytes are copied ahead of the walks, over all folders.
  static constexpr size_t kMostFiles = 64;
  static constexpr unsigned long long kMostBytes = 64ull << 20;

  // Copies into a target folder held open (targetFd, whose path is targetPath, on
  // device) that outlives this; modesAsAsked as TargetFolder says.
  CopyAhead(int targetFd, std::string targetPath, dev_t device, bool modesAsAsked);
  // Stops what runs (within one block), waits for it and discards every copy not taken.
  ~CopyAhead();
  CopyAhead(const CopyAhead&) = delete;
  CopyAhead& operator=(const CopyAhead&) = delete;

  // False while a test watches a copy's blocks: the walk then copies each file itself.
  static bool Enabled();

  // Plans the walk's next file: the entry hostName of the source folder folderPath, held
  // open by the caller as folderFd (duplicated here) or, with -1, opened here, with the
  // type its listing gave; key is what the walk will ask for it by.
  void Plan(int folderFd, const std::string& folderPath, std::string hostName,
            unsigned char listedType, std::string key);
  // Plans the walk's next file by its program name in the host folder folderPath (a
  // selected line's): the I/O thread finds its entry there as a name resolves, so that
  // the walk does not. key is the program name.
  void PlanByName(const std::string& folderPath, std::string programName);
  // The copy of the planned file key, which the walk has reached; waits for it. Files
  // planned before it that the walk passed over are discarded. std::nullopt when key
  // was not planned or not started ahead: the walk then copies the file itself.
  std::optional<PreparedCopy> Take(const std::string& key);
  // The same copy, looked at before the walk acts on it (a selected line's check): it is
  // kept, and the next Take of key hands it over; nullptr as Take gives std::nullopt.
  const PreparedCopy* Look(const std::string& key);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace dos
