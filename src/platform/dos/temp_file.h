// platform/dos/temp_file.h: a new file with a hidden unique name in a host folder,
// removed when it goes out of scope unless it was renamed into place.
#pragma once

#include <string>

#include "platform/dos/result.h"
#include "platform/dos/unique_fd.h"

namespace dos {

class TempFile {
 public:
  // A new empty file, open for writing.
  static Result<TempFile> CreateIn(const std::string& folder);
  // A new symbolic link with the given target.
  static Result<TempFile> CreateLinkIn(const std::string& folder, const std::string& target);

  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&&) = delete;
  TempFile(const TempFile&) = delete;
  ~TempFile();

  int fd() const { return fd_.get(); }
  const std::string& path() const { return path_; }

  // Renames the file over the target (replacing it); the file is then no longer removed.
  APIRET RenameOver(const std::string& target);

 private:
  TempFile(std::string path, UniqueFd fd) : path_(std::move(path)), fd_(std::move(fd)) {}
  std::string path_;
  UniqueFd fd_;
  bool committed_ = false;
};

}  // namespace dos
