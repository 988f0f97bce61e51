// platform/dos/found_names.h: what a directory search knows of the entry it returned
// last besides its record: the host name behind an alias.
#pragma once

#include "platform/types.h"

namespace dos {

// True when the real (host) name of the entry the search returned last matches a
// search pattern without regard to case; the name in its code page 850 form. False for
// a handle that is not open or has returned no entry.
bool FoundHostNameMatches(HDIR hdir, PCSZ pattern);

}  // namespace dos
