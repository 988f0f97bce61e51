// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/window_pos_store.h: the file that keeps frames' places and presentation
// parameters between runs, one entry per application and key.
//
// The file is text, one record a line:
//   entry "APPLICATION" "KEY"
//   pos X Y CX CY            (the rectangle it has when not maximised)
//   scale N                  (the pixel scale pos is in units of; 1 when absent)
//   state maximized          (only when it was closed maximised)
//   pp PATH ID HEXBYTES      (PATH: "." for the frame, else child ids such as 8008/101)
//   end
// Lines that cannot be read are skipped; an entry without a readable pos line counts as
// missing, and so does one whose place or size no window can have (beyond the 16-bit
// coordinates that messages carry). The file is replaced atomically.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace pm {

struct StoredPresParam {
  std::string path;
  ULONG id = 0;
  std::vector<BYTE> value;
};

struct StoredWindow {
  LONG x = 0, y = 0, cx = 0, cy = 0;
  std::vector<StoredPresParam> presParams;
  bool maximized = false;
  int scale = 1;  // the display pixels a unit of x, y, cx and cy was
};

using StoredEntries = std::map<std::pair<std::string, std::string>, StoredWindow>;

// The profile file: KESTRAND_PROFILE, else $XDG_CONFIG_HOME/kestrand/profile, else
// ~/.config/kestrand/profile; empty when none can be named.
std::string ProfilePath();

StoredEntries ParseProfile(const std::string& text);
std::string FormatProfile(const StoredEntries& entries);

// The stored rectangle in units of another scale: the same display pixels, so that a
// window comes back where it was on the screen whatever scale it was closed at.
StoredWindow AtScale(StoredWindow stored, int scale);

// The stored rectangle moved and cut down so that the whole of it is on a screen of
// screenWidth x screenHeight (a smaller screen or a larger scale than last time).
StoredWindow OntoScreen(StoredWindow stored, LONG screenWidth, LONG screenHeight);

// A longer profile is not read at all (nor replaced by a store).
inline constexpr ULONG kProfileMaxBytes = 1ul << 20;

// The entries of the profile at path: none when there is no such file; std::nullopt when
// the name is there but is no regular file of at most kProfileMaxBytes (a FIFO, a device,
// a directory) or cannot be read. Never waits for a writer nor reads a device.
std::optional<StoredEntries> ReadProfile(const std::string& path);
// The same with nothing for a profile that cannot be read.
StoredEntries LoadProfile(const std::string& path);
bool SaveProfile(const std::string& path, const StoredEntries& entries);

}  // namespace pm
