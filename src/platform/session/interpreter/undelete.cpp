// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/interpreter/undelete.cpp: UNDELETE puts back what the last Erase moved
// to the trash, never over an entry that has taken its place since; UNDELETE /L lists
// what the trash holds from the current folder.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos/core/trash_dir.h"
#include "platform/dos/core/trash_record.h"
#include "platform/dos/dos.h"
#include "platform/dos/host_paths.h"
#include "platform/session/interpreter/interpreter.h"

namespace cmd {

namespace {

// How the user knows an entry: its drive-letter form, or the host path off the drives.
std::string Shown(const std::string& hostPath) {
  if (auto program = dos::ProgramNameOf(hostPath)) return dos::Cp850ToUtf8(*program);
  return hostPath;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Puts one recorded entry back; true when it is done with (restored, or gone from the
// trash), false when it stays recorded for another try.
bool RestoreEntry(const dos::ErasedEntry& entry, bool* refused) {
  auto trash = dos::TrashDir::Existing(entry.trash);
  std::string original = entry.original;
  APIRET rc = trash.ok() ? trash->Restore(entry.name, &original) : ERROR_FILE_NOT_FOUND;
  if (rc == NO_ERROR) {
    std::printf("%s restored.\n", Shown(original).c_str());
    return true;
  }
  *refused = true;
  const char* why = rc == ERROR_FILE_EXISTS      ? "another entry has taken its place"
                    : rc == ERROR_PATH_NOT_FOUND ? "its folder is gone"
                    : rc == ERROR_FILE_NOT_FOUND ? "the trash no longer holds it"
                                                 : "the trash cannot give it back";
  std::fprintf(ErrorStream(), "%s not restored: %s (SYS%04u).\n", Shown(original).c_str(), why,
               static_cast<unsigned>(rc));
  return rc == ERROR_FILE_NOT_FOUND;
}

int RestoreLastErase() {
  const std::vector<dos::ErasedEntry> entries = dos::ReadEraseRecord();
  if (entries.empty()) {
    std::printf("The last Erase put nothing in the trash.\n");
    return 0;
  }
  bool refused = false;
  std::vector<dos::ErasedEntry> left;
  for (const auto& entry : entries) {
    if (!RestoreEntry(entry, &refused)) left.push_back(entry);
  }
  dos::ReplaceEraseRecord(left);
  return refused ? 1 : 0;
}

int ListTrash() {
  const std::string current = dos::CurrentHostDirectory();
  char* real = realpath(current.c_str(), nullptr);
  const std::string folder = real != nullptr ? real : current;
  std::free(real);
  std::vector<dos::TrashedEntry> found;
  for (const auto& trash : dos::TrashDir::ExistingFor(folder)) {
    for (auto& entry : trash.List()) {
      if (FolderOf(entry.originalPath) == folder) found.push_back(std::move(entry));
    }
  }
  if (found.empty()) {
    std::printf("The trash holds nothing from this folder.\n");
    return 0;
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.deletionDate != b.deletionDate ? a.deletionDate < b.deletionDate
                                            : a.originalPath < b.originalPath;
  });
  for (const auto& entry : found) {
    std::string date = entry.deletionDate;
    std::replace(date.begin(), date.end(), 'T', ' ');
    std::printf("%-19s  %s\n", date.c_str(),
                entry.originalPath.substr(entry.originalPath.rfind('/') + 1).c_str());
  }
  return 0;
}

}  // namespace

int Interpreter::Undelete(std::string_view argument) {
  if (argument.empty()) return RestoreLastErase();
  if (argument == "/L" || argument == "/l") return ListTrash();
  std::fprintf(ErrorStream(), "UNDELETE takes no argument but /L.\n");
  return 1;
}

}  // namespace cmd
