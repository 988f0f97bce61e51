// platform/dos/short_names.h: the 8.3 names under which host entries reach the program:
// a host name that is a plain short name as it is, every other under a stable alias.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/result.h"

namespace dos {

// True for a code page 850 name that the program can show and read back as it is: at
// most 8 characters, then at most one dot and 1 to 3 more, made of letters, digits and
// _ - $ ! # @ ~ ( ) { }, not beginning with a dot and not a device name.
bool IsPlainShortName(std::string_view cp850);

// The alias of a host name with the given clash number (1 for the first choice): six
// characters from a hash of the whole name, "~" and the number, and up to three
// characters of the name's extension; only A-Z, 0-9, _ and ~.
std::string AliasFor(std::string_view hostName, unsigned number);

// One entry of a host folder with the name the program sees.
struct NamedEntry {
  std::string host;     // UTF-8, as the host stores it
  std::string program;  // code page 850: the name itself or its alias
};

// Every entry of a host folder except "." and "..", in the byte order of the host names,
// with the names the program sees. Fails with the return code of the host's refusal.
Result<std::vector<NamedEntry>> ListNamedEntries(const std::string& hostDir);

// The program name of one entry of a host folder (the folder is listed to settle
// twins and clashes); for a name the folder does not hold, its own short form.
std::string ProgramNameIn(const std::string& hostDir, const std::string& hostName);

}  // namespace dos
