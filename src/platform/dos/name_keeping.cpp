// platform/dos/name_keeping.cpp: copies and moves keep the source's host name.
#include "platform/dos/name_keeping.h"

#include "platform/dos/codepage.h"
#include "platform/dos/short_names.h"

namespace dos {

// The colon counts as a separator, so "C:FOO" gives "FOO"; a name ending in a separator gives the
// empty text. The result is a view into the caller's text.
std::string_view LastProgramComponent(std::string_view name) {
  size_t cut = name.find_last_of("\\/:");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

void KeepSourceName(const ResolvedName& source, std::string_view sourceName,
                    ResolvedName& target, std::string_view targetName) {
  // An existing target keeps the host name it has on disk. The empty checks guard the back() calls
  // below.
  if (target.exists || source.components.empty() || target.components.empty()) return;
  std::string_view wanted = LastProgramComponent(targetName);
  const std::string& sourceHost = source.components.back();
  bool same = Cp850EqualsIgnoringCase(wanted, LastProgramComponent(sourceName));
  if (!same) {
    auto hostCp850 = Utf8ToCp850Exact(sourceHost);
    same = hostCp850 && Cp850EqualsIgnoringCase(wanted, *hostCp850);
  }
  // Tried last because ProgramNameIn lists the source's whole folder to find the alias.
  if (!same) {
    HostComponents folder(source.components.begin(), source.components.end() - 1);
    same = Cp850EqualsIgnoringCase(
        wanted, ProgramNameIn(JoinHostPath(source.root, folder), sourceHost));
  }
  if (!same) return;
  // Both fields change together, so that the path still matches its components.
  target.components.back() = sourceHost;
  target.hostPath = JoinHostPath(target.root, target.components);
}

}  // namespace dos
