// platform/dos/temp_file.cpp: temporary files beside a copy's target.
#include "platform/dos/temp_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/dos/dos.h"
#include "platform/dos/drive_map.h"
#include "platform/dos/errors.h"

namespace dos {
namespace {

// The process id separates processes and the atomic counter separates calls within one. The
// generator is per thread, so it needs no lock. The longest result, with ten-digit numbers, is 45
// characters and fits the buffer.
std::string CandidateName(const std::string& folder) {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937 random{std::random_device{}()};
  char name[48];
  std::snprintf(name, sizeof name, ".kestrand-copy-%d-%u-%08x", getpid(), counter++,
                static_cast<unsigned>(random()));
  return JoinHostPath(folder, {name});
}

}  // namespace

Result<TempFile> TempFile::CreateIn(const std::string& folder) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string path = CandidateName(folder);
    // O_EXCL makes the open fail when the name exists, even as a link, so no existing file is ever
    // written to.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return TempFile(path, UniqueFd(fd));
    // Only a name already in use is worth another try; any other error would meet the next name as
    // well.
    if (errno != EEXIST) return Fail{ApiretFromErrno(errno, path)};
  }
  return Fail{ERROR_CANNOT_MAKE};
}

Result<TempFile> TempFile::CreateLinkIn(const std::string& folder, const std::string& target) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string path = CandidateName(folder);
    // symlink itself refuses an existing name with EEXIST. The target is stored as text and need
    // not exist.
    if (symlink(target.c_str(), path.c_str()) == 0) return TempFile(path, UniqueFd());
    if (errno != EEXIST) return Fail{ApiretFromErrno(errno, path)};
  }
  return Fail{ERROR_CANNOT_MAKE};
}

TempFile::TempFile(TempFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::move(other.fd_)), committed_(other.committed_) {
  // Marks the moved-from object as done, so that its destructor doesn't remove the file now owned
  // by the new one.
  other.committed_ = true;
}

TempFile::~TempFile() {
  fd_.Reset();
  if (!committed_) unlink(path_.c_str());
}

APIRET TempFile::RenameOver(const std::string& target) {
  // Closed before the rename because close can still report a failed write; the target is then
  // left untouched. After either failure committed_ stays false and the destructor removes the
  // temporary file.
  if (!fd_.Close()) return ApiretFromErrno(errno, path_);
  if (rename(path_.c_str(), target.c_str()) != 0) return ApiretFromErrno(errno, target);
  committed_ = true;
  return NO_ERROR;
}

}  // namespace dos
