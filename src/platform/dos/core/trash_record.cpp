// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/trash_record.cpp: the record of the last Erase to the trash, one line per
// entry: the trash, the name there and the original path, each percent-encoded.
#include "platform/dos/core/trash_record.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/dos/core/trash_info.h"

namespace dos {
namespace {

// Keeps a text file of what the last Erase moved to the trash. EraseRecord::Add empties the file
// at its first entry and appends from then on, so an Erase that moves nothing leaves the former
// record in place. LineOf encodes the three fields, so the spaces and newlines ReadEraseRecord
// splits at can't occur inside them. Failed writes are not reported to callers.
std::string StateFolder() {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
    return std::string(state) + "/kestrand";
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    const passwd* user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : "/";
  }
  return std::string(home) + "/.local/state/kestrand";
}

void MakeFolders(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash != 0 && slash != std::string::npos && access(path.c_str(), F_OK) != 0) {
    MakeFolders(path.substr(0, slash));
  }
  // The result is ignored: the folder may exist already, and if it could not be made, the open in
  // OpenEmptyRecord fails.
  mkdir(path.c_str(), 0700);
}

std::string LineOf(const ErasedEntry& entry) {
  return PercentEncoded(entry.trash) + " " + PercentEncoded(entry.name) + " " +
         PercentEncoded(entry.original) + "\n";
}

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

// Opens the record anew, empty.
UniqueFd OpenEmptyRecord() {
  const std::string path = EraseRecordPath();
  MakeFolders(StateFolder());
  // O_NOFOLLOW makes the open fail when last-erase is a link, rather than empty the file it points
  // to.
  return UniqueFd(
      open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
}

}  // namespace

std::string EraseRecordPath() { return StateFolder() + "/last-erase"; }

void EraseRecord::Add(const ErasedEntry& entry) {
  if (!started_) {
    // Set before the open, so a failed open is not tried again and the rest of this Erase goes
    // unrecorded.
    started_ = true;
    fd_ = OpenEmptyRecord();
  }
  if (fd_.valid()) WriteAll(fd_.get(), LineOf(entry));
}

std::vector<ErasedEntry> ReadEraseRecord() {
  std::vector<ErasedEntry> entries;
  UniqueFd fd(open(EraseRecordPath().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return entries;
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd.get(), buffer, sizeof buffer)) != 0;) {
    // Runs the loop's condition again, and so repeats the read. On other errors the text read so
    // far is still used.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + at, end - at);
    at = end + 1;
    const size_t first = line.find(' ');
    // Without a first space, first + 1 would wrap to 0, so npos is passed on and the line skipped.
    // For "a b c" the spaces are at 1 and 3.
    const size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos) continue;
    auto trash = PercentDecoded(line.substr(0, first));
    auto name = PercentDecoded(line.substr(first + 1, second - first - 1));
    auto original = PercentDecoded(line.substr(second + 1));
    if (!trash || !name || !original || name->empty()) continue;
    entries.push_back({*trash, *name, *original});
  }
  return entries;
}

void ReplaceEraseRecord(const std::vector<ErasedEntry>& entries) {
  if (entries.empty()) {
    unlink(EraseRecordPath().c_str());
    return;
  }
  // The file is emptied and rewritten in place, in the order given.
  UniqueFd fd = OpenEmptyRecord();
  if (!fd.valid()) return;
  for (const auto& entry : entries) WriteAll(fd.get(), LineOf(entry));
}

}  // namespace dos
