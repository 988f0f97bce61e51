// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/interpreter/builtins.cpp: CD, drive changes, ECHO, PAUSE, CLS, DIR and
// EXIT.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/host_paths.h"
#include "platform/session/interpreter/interpreter.h"

namespace cmd {

namespace {

// Carries out the commands that the interpreter handles itself instead of starting a program. CD,
// drive changes and DIR work through the Dos calls, which take and return code page 850, so text
// is converted from UTF-8 on the way in and back again for printing. The command methods return 0
// on success, or 1 after a failed Dos call is reported on ErrorStream(). EXIT differs: it returns
// the code asked for and sets exitRequested_.
std::string Unquoted(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = text.substr(1, text.size() - 2);
  }
  return std::string(text);
}

// The current directory of the current drive in drive-letter form, or nothing.
std::optional<std::string> CurrentProgramDirectory() {
  ULONG disk = 0;
  ULONG logical = 0;
  // Only 1 to 26 map to the letters A to Z in the sum below.
  if (DosQueryCurrentDisk(&disk, &logical) != NO_ERROR || disk < 1 || disk > 26) {
    return std::nullopt;
  }
  BYTE directory[CCHMAXPATH] = {};
  ULONG size = sizeof directory;
  if (DosQueryCurrentDir(0, directory, &size) != NO_ERROR) return std::nullopt;
  std::string text(1, static_cast<char>('A' + disk - 1));
  // The query returns the path without drive or leading backslash: disk 3 with "WORK" becomes
  // "C:\WORK", and an empty result, the root, becomes "C:\".
  text += ":\\";
  text += reinterpret_cast<const char*>(directory);
  return dos::Cp850ToUtf8(text);
}

void PrintEntry(const FILEFINDBUF3& entry, ULONG& files, ULONG& directories, ULONGLONG& bytes) {
  std::string name = dos::Cp850ToUtf8(std::string_view(entry.achName, entry.cchName));
  char size[24];
  if (entry.attrFile & FILE_DIRECTORY) {
    // Both forms of the size are ten characters wide, which keeps the date column aligned.
    std::snprintf(size, sizeof size, "%-10s", "<DIR>");
    ++directories;
  } else {
    std::snprintf(size, sizeof size, "%10llu", static_cast<unsigned long long>(entry.cbFile));
    ++files;
    bytes += entry.cbFile;
  }
  // The year is stored as an offset from 1980, so 44 prints as 2024.
  std::printf("%-12s  %s  %02u-%02u-%04u  %02u:%02u\n", name.c_str(), size,
              static_cast<unsigned>(entry.fdateLastWrite.day),
              static_cast<unsigned>(entry.fdateLastWrite.month),
              static_cast<unsigned>(entry.fdateLastWrite.year + 1980),
              static_cast<unsigned>(entry.ftimeLastWrite.hours),
              static_cast<unsigned>(entry.ftimeLastWrite.minutes));
}

}  // namespace

std::string Interpreter::CurrentDirectoryText() const {
  // When the drive-letter form cannot be had, the host path is shown, so the caller always has a
  // text to print.
  if (auto directory = CurrentProgramDirectory()) return *directory;
  return dos::CurrentHostDirectory();
}

int Interpreter::ChangeDirectory(std::string_view argument) {
  if (argument.empty()) {
    std::printf("%s\n", CurrentDirectoryText().c_str());
    return 0;
  }
  std::string directory = Unquoted(argument);
  APIRET rc = DosSetCurrentDir(dos::Utf8ToCp850(directory).c_str());
  if (rc != NO_ERROR) {
    std::fprintf(ErrorStream(), "'%s' is not a directory here (SYS%04u).\n", directory.c_str(),
                 static_cast<unsigned>(rc));
    return 1;
  }
  return 0;
}

int Interpreter::ChangeDrive(char letter) {
  ULONG previous = 0;
  ULONG logical = 0;
  const bool known = DosQueryCurrentDisk(&previous, &logical) == NO_ERROR;
  // Clearing bit 0x20 turns a lower-case ASCII letter into upper case: 'c' becomes 'C', then 3.
  // The caller must pass a letter.
  const ULONG drive = static_cast<ULONG>((letter & ~0x20) - 'A' + 1);
  APIRET rc = DosSetDefaultDisk(drive);
  if (rc == NO_ERROR) {
    // A drive whose folder is gone cannot be used; stay where we were.
    BYTE directory[CCHMAXPATH] = {};
    ULONG size = sizeof directory;
    rc = DosQueryCurrentDir(0, directory, &size);
    // `rc` keeps the error of the new drive, so the message below gives that reason even after
    // switching back. Without a known previous drive there is nothing to return to.
    if (rc != NO_ERROR && known) DosSetDefaultDisk(previous);
  }
  if (rc != NO_ERROR) {
    std::fprintf(ErrorStream(), "Drive %c: is not available (SYS%04u).\n", letter & ~0x20,
                 static_cast<unsigned>(rc));
    return 1;
  }
  return 0;
}

// `command` includes the command word itself. Five characters are skipped, the word and the one
// separator after it, so further blanks are printed as typed.
int Interpreter::Echo(std::string_view command) {
  // "ECHO." prints an empty line, "ECHO" alone the state, "ECHO ON" and "ECHO OFF" nothing:
  // this interpreter never echoes the commands it runs.
  std::string_view text = command.size() > 5 ? command.substr(5) : std::string_view();
  std::string upper;
  for (char c : text) upper += static_cast<char>((c >= 'a' && c <= 'z') ? c - 32 : c);
  // Length 4 is the bare word. "ECHO." has length 5 and an empty text, so it reaches the branch
  // that prints an empty line.
  if (command.size() == 4) {
    std::printf("ECHO is on.\n");
  } else if (upper != "ON" && upper != "OFF") {
    // A string_view need not end in a null byte, hence the explicit length.
    std::printf("%.*s\n", static_cast<int>(text.size()), text.data());
  }
  return 0;
}

int Interpreter::Pause() {
  std::printf("Press Enter to continue . . .");
  // The prompt has no line end, so a line-buffered stdout would hold it back while the user is
  // being waited for.
  std::fflush(stdout);
  int c = 0;
  // The whole line is consumed so that nothing typed before Enter is left for the next read; end
  // of input also ends the wait.
  do {
    c = std::getchar();
  } while (c != '\n' && c != EOF);
  if (c == EOF) std::printf("\n");
  return 0;
}

int Interpreter::ClearScreen() {
  // Output sent to a file or pipe stays free of control sequences.
  if (isatty(STDOUT_FILENO)) {
    std::printf("\x1b[H\x1b[2J\x1b[3J");
    std::fflush(stdout);
  }
  return 0;
}

int Interpreter::ListDirectory(std::string_view argument) {
  std::string pattern = dos::Utf8ToCp850(Unquoted(argument));
  std::string heading = CurrentDirectoryText();
  if (pattern.empty()) {
    pattern = "*.*";
  } else {
    FILESTATUS3 status{};
    // A folder is listed by its contents: "C:\WORK" becomes "C:\WORK\*.*". Anything else,
    // including a pattern with wildcards, is searched for as given under the heading of the
    // current directory.
    if (DosQueryPathInfo(pattern.c_str(), FIL_STANDARD, &status, sizeof status) == NO_ERROR &&
        (status.attrFile & FILE_DIRECTORY)) {
      heading = dos::Cp850ToUtf8(pattern);
      const char last = pattern.back();
      pattern += (last == '\\' || last == ':') ? "*.*" : "\\*.*";
    }
  }

  HDIR handle = HDIR_CREATE;
  FILEFINDBUF3 entry{};
  ULONG count = 1;
  APIRET rc =
      DosFindFirst(pattern.c_str(), &handle,
                   FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY | FILE_ARCHIVED,
                   &entry, sizeof entry, &count, FIL_STANDARD);
  if (rc != NO_ERROR) {
    std::fprintf(ErrorStream(), "File not found (SYS%04u).\n", static_cast<unsigned>(rc));
    return 1;
  }
  std::printf(" Directory of %s\n\n", heading.c_str());
  ULONG files = 0;
  ULONG directories = 0;
  ULONGLONG bytes = 0;
  // DosFindFirst has already filled `entry`, so it is printed before the next one is fetched.
  do {
    PrintEntry(entry, files, directories, bytes);
    // The call overwrites `count` with the number found, and the buffer has room for one entry, so
    // it is set again each time.
    count = 1;
  } while (DosFindNext(handle, &entry, sizeof entry, &count) == NO_ERROR);
  DosFindClose(handle);
  std::printf("%10u file(s) %14llu bytes\n%10u dir(s)\n", static_cast<unsigned>(files),
              static_cast<unsigned long long>(bytes), static_cast<unsigned>(directories));
  return 0;
}

int Interpreter::Exit(std::string_view argument) {
  // Set before the argument is read, so a malformed code still ends the interpreter.
  exitRequested_ = true;
  if (argument.empty()) return 0;
  char* end = nullptr;
  std::string text(argument);
  long code = std::strtol(text.c_str(), &end, 10);
  // No digits were read, as with "abc", so the code is 0.
  if (end == text.c_str()) return 0;
  // Only the low eight bits are kept: 257 becomes 1 and -1 becomes 255.
  return static_cast<int>(code & 0xFF);
}

}  // namespace cmd
