// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/details_at_once.h: the details of every entry of a big folder read on a
// few threads side by side, for a search that hands them all out at once (a pane's).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/dos/core/file_info.h"
#include "platform/dos/core/short_names.h"

namespace dos {

// Whether the caller of a search of `count` entries gains by reading their details at once.
bool DetailsAtOnceWorthIt(size_t count);

// The details of each entry of the folder hostDir, as ReadEntryInfo gives them; nullopt
// for one that could not be read (gone since it was listed) and for a copy's temporary
// file. The calling thread reads its share and waits for the rest; the helper threads are
// its own, so that a drive that hangs holds them and nothing else.
std::vector<std::optional<EntryInfo>> ReadDetailsAtOnce(const std::string& hostDir,
                                                        const std::vector<NamedEntry>& entries);

}  // namespace dos
