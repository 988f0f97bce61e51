// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/window_pos_store.cpp: WinStoreWindowPos and WinRestoreWindowPos over the
// profile file.
#include "platform/pm/core/window_pos_store.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/dos/dos.h"
#include "platform/pm/core/state.h"

namespace pm {

namespace {

// Keeps a window's rectangle, maximised state and presentation parameters in a text profile under
// an application and key, and puts them back later. A store snapshots the window under the state
// lock, lets that go, then reads the whole profile, replaces one entry and writes everything out
// again. A restore reads the entry, sets the parameters, fits the rectangle to the present scale
// and screen, and then places the window. g_fileMutex makes the read, change and write of a store
// one step among the threads of this process; it is not held together with the state lock.
std::mutex g_fileMutex;

// ReadQuoted undoes this. A newline must become the two characters \n, because the profile is read
// line by line and a raw one would cut the record in two.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// Reads a quoted text at pos; false when there is none.
bool ReadQuoted(const std::string& line, size_t& pos, std::string& out) {
  while (pos < line.size() && line[pos] == ' ') ++pos;
  if (pos >= line.size() || line[pos] != '"') return false;
  out.clear();
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    if (c == '"') {
      // pos is left behind the closing quote, so a second call on the same line reads the key
      // after the application.
      ++pos;
      return true;
    }
    if (c == '\\' && pos + 1 < line.size()) {
      c = line[++pos];
      if (c == 'n') c = '\n';
    }
    out += c;
  }
  // A text that lacks its closing quote counts as unreadable, whatever was gathered in out.
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two digits make one byte, the high one first: "1f" gives 1 * 16 + 15 = 31. On false, out may
// hold the bytes read so far, so the caller has to drop it.
bool ParseHex(const std::string& hex, std::vector<BYTE>& out) {
  if (hex.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<BYTE>(hi * 16 + lo));
  }
  return true;
}

// Places and sizes travel in messages as 16-bit numbers; anything beyond is damage.
constexpr LONG kLargest = 32767;

bool Plausible(const StoredWindow& w) {
  // A place may be negative, as for a window partly off the screen, but a size must be at least 1.
  return w.cx > 0 && w.cy > 0 && w.cx <= kLargest && w.cy <= kLargest && w.x >= -kLargest &&
         w.x <= kLargest && w.y >= -kLargest && w.y <= kLargest;
}

bool ValidPath(const std::string& path) {
  if (path == ".") return true;
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  // The cast matters where char is signed: isdigit is undefined for negative values other than
  // EOF.
  return std::all_of(path.begin(), path.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || c == '/';
  });
}

// Goes depth first, a window before its children. The frame's "." is left out of longer paths: a
// child 8008 of the frame is "8008", and its child 101 is "8008/101".
void CollectPresParamsLocked(const Window& w, const std::string& path,
                             std::vector<StoredPresParam>& out) {
  for (const auto& [id, value] : w.presParams) out.push_back({path, id, value});
  for (HWND child : w.children) {
    if (Window* c = FindLocked(child)) {
      std::string childPath = (path == "." ? "" : path + "/") + std::to_string(c->id);
      CollectPresParamsLocked(*c, childPath, out);
    }
  }
}

// Follows the ids down from root, the reverse of the paths CollectPresParamsLocked builds. One id
// without a matching child gives NULLHANDLE; among siblings with the same id the lowest in the
// z-order is taken.
HWND WindowAtPathLocked(HWND root, const std::string& path) {
  if (path == ".") return root;
  HWND cur = root;
  std::stringstream parts(path);
  std::string part;
  while (std::getline(parts, part, '/')) {
    Window* w = FindLocked(cur);
    if (!w) return NULLHANDLE;
    ULONG id = static_cast<ULONG>(std::strtoul(part.c_str(), nullptr, 10));
    HWND next = NULLHANDLE;
    for (HWND child : w->children) {
      Window* c = FindLocked(child);
      if (c && c->id == id) {
        next = child;
        break;
      }
    }
    if (!next) return NULLHANDLE;
    cur = next;
  }
  return cur;
}

}  // namespace

std::string ProfilePath() {
  // A variable that is set but empty is passed over like one that is not set.
  if (const char* p = std::getenv("KESTRAND_PROFILE"); p && *p) return p;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) {
    return std::string(x) + "/kestrand/profile";
  }
  if (const char* h = std::getenv("HOME"); h && *h)
    return std::string(h) + "/.config/kestrand/profile";
  return "";
}

StoredEntries ParseProfile(const std::string& text) {
  StoredEntries entries;
  std::istringstream in(text);
  std::string line;
  std::optional<std::pair<std::string, std::string>> key;
  StoredWindow current;
  bool hasPos = false;
  auto finish = [&] {
    // An entry is taken over only when it is complete, and a later entry with the same application
    // and key replaces the earlier one.
    if (key && hasPos) entries[*key] = current;
    key.reset();
    current = StoredWindow{};
    hasPos = false;
  };
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    std::string word;
    fields >> word;
    if (word == "entry") {
      // A new entry also closes the one before it, so a missing end line loses nothing; the call
      // after the loop does the same for the last entry.
      finish();
      size_t pos = line.find("entry") + 5;
      std::string app, name;
      if (ReadQuoted(line, pos, app) && ReadQuoted(line, pos, name))
        key = std::make_pair(app, name);
    } else if (word == "end") {
      finish();
    } else if (word == "pos" && key) {
      // Read into a copy, so that a line that breaks off halfway or is implausible leaves an
      // earlier good pos untouched.
      StoredWindow w = current;
      std::string rest;
      // The attempt to read one more field refuses lines with something left over, such as "pos 10
      // 20 300 200 7".
      if (fields >> w.x >> w.y >> w.cx >> w.cy && !(fields >> rest) && Plausible(w)) {
        current = w;
        hasPos = true;
      }
    } else if (word == "scale" && key) {
      int scale = 0;
      std::string rest;
      if (fields >> scale && !(fields >> rest) && scale >= 1 && scale <= 8) {
        current.scale = scale;
      }
    } else if (word == "state" && key) {
      std::string value, rest;
      if (fields >> value && !(fields >> rest) && value == "maximized") {
        current.maximized = true;
      }
    } else if (word == "pp" && key) {
      StoredPresParam p;
      std::string hex, rest;
      if (fields >> p.path >> p.id >> hex && !(fields >> rest) && ValidPath(p.path) &&
          ParseHex(hex, p.value)) {
        current.presParams.push_back(p);
      }
    }
  }
  finish();
  return entries;
}

std::string FormatProfile(const StoredEntries& entries) {
  std::ostringstream out;
  out << "# Kestrand/2 window positions\n";
  static const char* digits = "0123456789abcdef";
  for (const auto& [key, w] : entries) {
    out << "entry " << Quote(key.first) << ' ' << Quote(key.second) << '\n';
    out << "pos " << w.x << ' ' << w.y << ' ' << w.cx << ' ' << w.cy << '\n';
    // Left out at 1 because that is what ParseProfile assumes when the line is absent.
    if (w.scale != 1) out << "scale " << w.scale << '\n';
    if (w.maximized) out << "state maximized\n";
    for (const StoredPresParam& p : w.presParams) {
      std::string hex;
      for (BYTE b : p.value) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
      }
      // The reader needs a third field, so an empty value is written as one zero byte and comes
      // back as that byte.
      out << "pp " << p.path << ' ' << p.id << ' ' << (hex.empty() ? "00" : hex) << '\n';
    }
    out << "end\n";
  }
  return out.str();
}

StoredWindow AtScale(StoredWindow stored, int scale) {
  // A scale below 1 cannot be divided by, so the rectangle then stays in its old units.
  if (scale < 1 || stored.scale == scale) return stored;
  const auto convert = [&](LONG value) {
    // The value times its old scale is the number of display pixels: 100 units at scale 1 are 100
    // pixels, which is 50 units at scale 2.
    return static_cast<LONG>(std::lround(static_cast<double>(value) * stored.scale / scale));
  };
  stored.x = convert(stored.x);
  stored.y = convert(stored.y);
  // Rounding can bring a small size to 0 (1 unit from scale 1 to 8 is 0.125), and a window needs
  // at least 1.
  stored.cx = std::max<LONG>(convert(stored.cx), 1);
  stored.cy = std::max<LONG>(convert(stored.cy), 1);
  stored.scale = scale;
  return stored;
}

StoredWindow OntoScreen(StoredWindow stored, LONG screenWidth, LONG screenHeight) {
  // WinQuerySysValue gives 0 when there is no backend; with no known screen the rectangle stays as
  // it is.
  if (screenWidth <= 0 || screenHeight <= 0) return stored;
  // The size is cut before the place, since the highest place allowed depends on it. On a screen
  // 1024 wide, a width of 1200 at x 300 becomes 1024, which leaves 0 as the one possible x.
  stored.cx = std::clamp<LONG>(stored.cx, 1, screenWidth);
  stored.cy = std::clamp<LONG>(stored.cy, 1, screenHeight);
  stored.x = std::clamp<LONG>(stored.x, 0, screenWidth - stored.cx);
  stored.y = std::clamp<LONG>(stored.y, 0, screenHeight - stored.cy);
  return stored;
}

std::optional<StoredEntries> ReadProfile(const std::string& path) {
  // A relative name is the host's, relative to the process's directory, not a drive's.
  std::error_code ec;
  const std::string hostPath = std::filesystem::absolute(path, ec).string();
  if (ec) return std::nullopt;
  std::unique_ptr<char[]> text(new char[kProfileMaxBytes]);
  ULONG length = 0;
  switch (DosReadRegularFile(hostPath.c_str(), text.get(), kProfileMaxBytes, &length)) {
    case NO_ERROR:
      return ParseProfile(std::string(text.get(), length));
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return StoredEntries{};
    default:
      return std::nullopt;
  }
}

StoredEntries LoadProfile(const std::string& path) {
  return ReadProfile(path).value_or(StoredEntries{});
}

bool SaveProfile(const std::string& path, const StoredEntries& entries) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::ostringstream suffix;
  suffix << ".tmp" << std::hash<std::thread::id>{}(std::this_thread::get_id());
  // The temporary file lies beside the target, so the rename stays within one directory and a
  // reader finds either the old profile or the new one, never half of one.
  fs::path temp = target;
  temp += suffix.str();
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << FormatProfile(entries);
    // Flushed before the check, because a failed write of buffered data shows in the stream's
    // state only then.
    out.flush();
    if (!out) {
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace pm

BOOL WinStoreWindowPos(PCSZ pszAppName, PCSZ pszKeyName, HWND hwnd) {
  using namespace pm;
  if (!pszAppName || !pszKeyName) return FALSE;
  StoredWindow stored;
  {
    Lock lock(State().mutex);
    Window* w = FindLocked(hwnd);
    if (!w || hwnd == HWND_DESKTOP || w->cx <= 0 || w->cy <= 0) return FALSE;
    // A maximised frame is stored with the rectangle it goes back to.
    const bool maximized = w->top && (w->style & WS_MAXIMIZED);
    const RECTL r =
        maximized ? w->top->restored : RECTL{w->x, w->y, w->x + w->cx, w->y + w->cy};
    stored.x = r.xLeft;
    stored.y = r.yBottom;
    stored.cx = r.xRight - r.xLeft;
    stored.cy = r.yTop - r.yBottom;
    stored.maximized = maximized;
    stored.scale = State().backend ? State().backend->scale() : 1;
    if (stored.cx <= 0 || stored.cy <= 0) return FALSE;
    // Taken under the same lock as the rectangle, so that both describe the window at one moment.
    CollectPresParamsLocked(*w, ".", stored.presParams);
  }
  std::string path = ProfilePath();
  if (path.empty()) return FALSE;
  std::lock_guard fileLock(g_fileMutex);
  // A profile that is there but cannot be read is left as it is, not replaced by a file
  // holding this entry alone.
  std::optional<StoredEntries> entries = ReadProfile(path);
  if (!entries) return FALSE;
  (*entries)[{pszAppName, pszKeyName}] = stored;
  return SaveProfile(path, *entries) ? TRUE : FALSE;
}

BOOL WinRestoreWindowPos(PCSZ pszAppName, PCSZ pszKeyName, HWND hwnd) {
  using namespace pm;
  if (!pszAppName || !pszKeyName || !WinIsWindow(NULLHANDLE, hwnd)) return FALSE;
  std::string path = ProfilePath();
  if (path.empty()) return FALSE;
  StoredEntries entries;
  {
    std::lock_guard fileLock(g_fileMutex);
    entries = LoadProfile(path);
  }
  auto it = entries.find({pszAppName, pszKeyName});
  if (it == entries.end()) return FALSE;
  StoredWindow stored = it->second;
  // Each path is looked up anew under the lock, which is let go before the value is set; a path
  // that leads to no window now is passed over.
  for (const StoredPresParam& p : stored.presParams) {
    HWND target;
    {
      Lock lock(State().mutex);
      target = WindowAtPathLocked(hwnd, p.path);
    }
    if (target) SetPresParamInternal(target, p.id, p.value);
  }
  // Before the window is given the size (and its pixels are allocated): the whole of it
  // where the user can reach it.
  int scale = 1;
  {
    Lock lock(State().mutex);
    if (State().backend) scale = State().backend->scale();
  }
  // Scale first, then screen: the screen's size is in units of the present scale, so the rectangle
  // must be too before they are compared.
  stored = OntoScreen(AtScale(stored, scale), WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
                      WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
  // With SWP_MAXIMIZE the rectangle passed here becomes the one the window goes back to, as
  // TargetPlacementLocked keeps it in restored.
  SetWindowPosInternal(
      hwnd, HWND_TOP, stored.x, stored.y, stored.cx, stored.cy,
      SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER | (stored.maximized ? SWP_MAXIMIZE : 0),
      false);
  return TRUE;
}
