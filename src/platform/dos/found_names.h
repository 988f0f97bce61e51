// platform/dos/found_names.h: what a directory search knows of the entry it returned
// last besides its record: the host name behind an alias.
#pragma once

#include <string>

#include "platform/dos/dos.h"

namespace dos {

// True when the real (host) name of the entry the search returned last matches a
// search pattern without regard to case; the name in its code page 850 form. False for
// a handle that is not open or has returned no entry.
bool FoundHostNameMatches(HDIR hdir, PCSZ pattern);

// The entry the search returned last: the host folder the search lists, the entry's
// host name there and the name the program saw. False for a handle that is not open, or
// when the last entry was "." or "..".
struct FoundEntry {
  std::string hostDir;
  std::string hostName;
  std::string programName;
};
bool QueryFoundEntry(HDIR hdir, FoundEntry* entry);

}  // namespace dos
