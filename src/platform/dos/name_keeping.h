// platform/dos/name_keeping.h: the host name a copied or moved entry takes in its target
// folder.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/resolve.h"

namespace dos {

// The last component of a program name, as written.
std::string_view LastProgramComponent(std::string_view name);

// When a new target's last component names the source the way the source was named
// (the same text without regard to case, or the source's alias), the target takes the
// source's host name: an upper-cased copy of "Makefile" stays "Makefile".
void KeepSourceName(const ResolvedName& source, std::string_view sourceName,
                    ResolvedName& target, std::string_view targetName);

// Makes the folder that a copy or a move of a source folder puts into a target folder,
// under the source's host name whatever bytes it holds (a newline, a colon, bytes that
// are not UTF-8), so that no folder turns into its alias on disk. A folder the target
// folder already holds under that name, or under the name the walk gives (another case,
// the alias), is used as it is. Returns the name under which the program sees the
// folder in the target folder, and puts its host name in *madeHostName when given.
Result<std::string> MakeFolderLike(std::string_view sourceFolder, std::string_view targetParent,
                                   std::string_view walkName,
                                   std::string* madeHostName = nullptr);

}  // namespace dos
