// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/trash_info.h: the text forms of the desktop's trash: percent-encoded
// paths, the .trashinfo file of a trashed entry and the lines of directorysizes.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

// A path with every byte but letters, digits, "-._~" and "/" written as %XX, as the
// trash's info files and directorysizes keep names.
std::string PercentEncoded(std::string_view path);
// The bytes a percent-encoded text stands for; std::nullopt for a malformed escape.
std::optional<std::string> PercentDecoded(std::string_view text);

// What a .trashinfo file says: the original path (as written: absolute, or relative to
// the folder that holds the trash) and the deletion date as written.
struct TrashInfo {
  std::string path;
  std::string deletionDate;
};

// The text of a .trashinfo file for an entry that was at path, deleted at when (local
// time, to the second).
std::string TrashInfoText(std::string_view path, std::time_t when);
// Reads a .trashinfo file's text; std::nullopt when it has no [Trash Info] group or no
// Path key there.
std::optional<TrashInfo> ParseTrashInfo(std::string_view text);

}  // namespace dos
