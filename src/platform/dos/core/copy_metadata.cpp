// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/copy_metadata.cpp: owners, extended attributes and ACLs of copies.
#include "platform/dos/core/copy_metadata.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string_view>

#include "platform/dos/core/file_info.h"
#include "platform/dos/dos.h"

namespace dos {
namespace {

constexpr std::string_view kStoredName = "user.DOSATTRIB";
constexpr std::string_view kAccessAcl = "system.posix_acl_access";
constexpr std::string_view kDefaultAcl = "system.posix_acl_default";

std::atomic<unsigned> g_losses{0};

bool Kept(std::string_view name, bool forFolder) {
  return name.substr(0, 5) == "user." || name == kAccessAcl ||
         (forFolder && name == kDefaultAcl);
}

bool Unsupported(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

// The names of a file's extended attributes, empty when it has none or they cannot be read.
std::vector<char> ListNames(int fd) {
  std::vector<char> names(256);
  for (int attempt = 0; attempt < 4; ++attempt) {
    ssize_t length = flistxattr(fd, names.data(), names.size());
    if (length >= 0) {
      names.resize(static_cast<size_t>(length));
      return names;
    }
    if (errno != ERANGE) break;
    length = flistxattr(fd, nullptr, 0);
    if (length < 0) break;
    names.resize(static_cast<size_t>(length) + 64);
  }
  return {};
}

bool ReadValue(int fd, const char* name, std::string* value) {
  value->resize(64);
  for (int attempt = 0; attempt < 4; ++attempt) {
    ssize_t length = fgetxattr(fd, name, value->data(), value->size());
    if (length >= 0) {
      value->resize(static_cast<size_t>(length));
      return true;
    }
    if (errno != ERANGE) return false;
    length = fgetxattr(fd, name, nullptr, 0);
    if (length < 0) return false;
    value->resize(static_cast<size_t>(length) + 64);
  }
  return false;
}

}  // namespace

SourceAttributes SourceAttributes::Read(int fd, bool forFolder) {
  SourceAttributes attributes;
  const std::vector<char> names = ListNames(fd);
  for (size_t at = 0; at < names.size();) {
    const char* name = names.data() + at;
    const std::string_view text(name);
    at += text.size() + 1;
    if (text == kStoredName) {
      attributes.stored_ = StoredAttributesOfFd(fd);
      continue;
    }
    if (!Kept(text, forFolder)) continue;
    std::string value;
    if (ReadValue(fd, name, &value))
      attributes.attributes_.emplace_back(text, std::move(value));
  }
  return attributes;
}

unsigned SourceAttributes::WriteTo(int fd, long storedToWrite) const {
  unsigned losses = 0;
  for (const auto& [name, value] : attributes_) {
    if (fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0 && Unsupported(errno)) {
      losses |= kLostExtendedAttributes;
    }
  }
  if (storedToWrite >= 0 && !StoreAttributesOnFd(fd, static_cast<ULONG>(storedToWrite)) &&
      Unsupported(errno) && (storedToWrite & (FILE_HIDDEN | FILE_SYSTEM)) != 0) {
    // Archive alone is what a file without stored attributes shows: nothing is lost.
    losses |= kLostStoredAttributes;
  }
  return losses;
}

mode_t KeepOwner(int fd, const struct stat& source) {
  const mode_t mode = source.st_mode & 07777;
  // Special bits make the owner matter: then the copy's own is read; else a new file's
  // owner and group are taken to be the process's.
  bool same = source.st_uid == geteuid() && source.st_gid == getegid();
  if ((mode & 07000) != 0) {
    struct stat copy {};
    same =
        fstat(fd, &copy) == 0 && copy.st_uid == source.st_uid && copy.st_gid == source.st_gid;
  }
  if (same || fchown(fd, source.st_uid, source.st_gid) == 0) return mode;
  // At least the group where the user is one of it; the special bits go all the same.
  if (fchown(fd, static_cast<uid_t>(-1), source.st_gid) != 0) {
    // Not one of the group either: the process's stays.
  }
  return mode & ~static_cast<mode_t>(07000);
}

void KeepFolderMetadata(int sourceFd, const struct stat& source, int copyFd) {
  const SourceAttributes attributes = SourceAttributes::Read(sourceFd, true);
  const mode_t mode = KeepOwner(copyFd, source);
  NoteCopyLosses(attributes.WriteTo(copyFd, attributes.stored()));
  fchmod(copyFd, mode | S_IRWXU);
}

bool ModesAsAsked(int fd) {
  return fgetxattr(fd, kDefaultAcl.data(), nullptr, 0) < 0 &&
         (errno == ENODATA || errno == EOPNOTSUPP);
}

void NoteCopyLosses(unsigned losses) {
  if (losses != 0) g_losses.fetch_or(losses, std::memory_order_relaxed);
}

unsigned TakeCopyLosses() { return g_losses.exchange(0, std::memory_order_relaxed); }

}  // namespace dos
