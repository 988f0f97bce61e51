// SPDX-License-Identifier: GPL-3.0-or-later
// fuzz/names_fuzz.cpp: short names on real folders. The input, cut at each "/", names the
// entries of a folder made for each run (any bytes: newlines, backslashes, colons, invalid
// UTF-8, case twins); every entry must come out under a valid 8.3 name of its own that
// leads back to it, whatever order the folder lists its entries in. Each run makes new
// folders: a run of the program remembers the aliases it handed out in a folder, so a
// folder used again would keep the aliases of names an earlier input made there.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/dos/core/codepage.h"
#include "platform/dos/core/resolve.h"
#include "platform/dos/core/short_names.h"
#include "platform/dos/test_hooks.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kMostNames = 12;
std::string g_root;   // drive C: and a second folder beside it
unsigned g_runs = 0;  // names the folders of each run

void RemoveRoot() {
  std::error_code ignored;
  fs::remove_all(g_root, ignored);
}

// Empties the folder and makes each name in it as an empty file, in the given order.
void MakeFolder(const std::string& dir, const std::vector<std::string>& names) {
  std::error_code error;
  fs::remove_all(dir, error);
  fs::create_directory(dir);
  for (const std::string& name : names) {
    const int fd = ::open((dir + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    FUZZ_CHECK(fd >= 0, "cannot make \"%s\"", fuzz::Shown(name).c_str());
    ::close(fd);
  }
}

std::vector<dos::NamedEntry> List(const std::string& dir) {
  auto entries = dos::ListNamedEntries(dir);
  FUZZ_CHECK(entries.ok(), "listing the folder failed with %u", entries.error());
  return *entries;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/kestrand-names-fuzz.XXXXXX";
  FUZZ_CHECK(mkdtemp(pattern) != nullptr, "cannot make a temporary folder");
  g_root = pattern;
  std::atexit(RemoveRoot);
  fs::create_directory(g_root + "/c");
  setenv("KESTRAND_DRIVES", ("C=" + g_root + "/c").c_str(), 1);
  dos::ReloadDriveMapForTests();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> names;
  for (std::string& name : fuzz::Fields(fuzz::Text(data, size), '/')) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255 ||
        name.find('\0') != std::string::npos ||
        std::find(names.begin(), names.end(), name) != names.end()) {
      continue;
    }
    names.push_back(std::move(name));
    if (names.size() == kMostNames) break;
  }
  const std::string run = std::to_string(++g_runs);
  std::error_code ignored;
  fs::remove_all(g_root + "/c", ignored);
  fs::remove_all(g_root + "/o", ignored);
  fs::create_directories(g_root + "/c");
  fs::create_directories(g_root + "/o");
  const std::string dir = g_root + "/c/" + run;
  MakeFolder(dir, names);
  const std::vector<dos::NamedEntry> entries = List(dir);
  FUZZ_CHECK(entries.size() == names.size(), "%zu entries made, %zu listed", names.size(),
             entries.size());

  std::set<std::string> seen;
  for (const dos::NamedEntry& e : entries) {
    const char* host = e.host.c_str();
    FUZZ_CHECK(std::find(names.begin(), names.end(), e.host) != names.end(),
               "an entry \"%s\" that was never made", fuzz::Shown(host).c_str());
    FUZZ_CHECK(dos::IsPlainShortName(e.program), "\"%s\" is shown as \"%s\", no 8.3 name",
               fuzz::Shown(host).c_str(), fuzz::Shown(e.program).c_str());
    FUZZ_CHECK(seen.insert(dos::Cp850UpperText(e.program)).second,
               "two entries are shown as \"%s\"", fuzz::Shown(e.program).c_str());
    const dos::ComponentMatch match = dos::MatchComponent(dir, e.program);
    FUZZ_CHECK(match.kind == dos::ComponentMatch::kFound && match.host == e.host,
               "\"%s\", shown for \"%s\", leads to \"%s\"", fuzz::Shown(e.program).c_str(),
               fuzz::Shown(host).c_str(), fuzz::Shown(match.host).c_str());
    FUZZ_CHECK(dos::ProgramNameIn(dir, e.host) == e.program,
               "\"%s\" is listed as \"%s\" but named \"%s\" alone", fuzz::Shown(host).c_str(),
               fuzz::Shown(e.program).c_str(),
               fuzz::Shown(dos::ProgramNameIn(dir, e.host)).c_str());
    auto resolved = dos::ResolveName("C:\\" + run + "\\" + e.program, dos::Resolve::kExisting);
    FUZZ_CHECK(resolved.ok() && resolved->hostPath == dir + "/" + e.host,
               "C:\\%s\\%s does not open \"%s\" (return code %u)", run.c_str(),
               fuzz::Shown(e.program).c_str(), fuzz::Shown(host).c_str(), resolved.error());
  }

  // The same names made in the opposite order must be shown the same way.
  std::vector<std::string> reversed(names.rbegin(), names.rend());
  const std::string other = g_root + "/o/" + run;
  MakeFolder(other, reversed);
  std::vector<dos::NamedEntry> again = List(other);
  auto byHost = [](const dos::NamedEntry& a, const dos::NamedEntry& b) {
    return a.host < b.host;
  };
  std::vector<dos::NamedEntry> sorted = entries;
  std::sort(sorted.begin(), sorted.end(), byHost);
  std::sort(again.begin(), again.end(), byHost);
  for (size_t i = 0; i < sorted.size() && i < again.size(); ++i) {
    FUZZ_CHECK(sorted[i].program == again[i].program,
               "\"%s\" is \"%s\" in one folder and \"%s\" in another made in another order",
               fuzz::Shown(sorted[i].host).c_str(), fuzz::Shown(sorted[i].program).c_str(),
               fuzz::Shown(again[i].program).c_str());
  }
  return 0;
}
