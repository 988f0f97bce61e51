// SPDX-License-Identifier: GPL-3.0-or-later
// fuzz/window_pos_fuzz.cpp: the window-position store's reader on any file. Whatever it
// keeps of a damaged file is written back and read again unchanged, and what it writes
// it reads back to the same text.
#include <string>

#include "fuzz_check.h"
#include "platform/pm/core/window_pos_store.h"
#include "platform/pm/resources.h"

namespace {

bool Same(const pm::StoredEntries& a, const pm::StoredEntries& b) {
  if (a.size() != b.size()) return false;
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
    const pm::StoredWindow& x = i->second;
    const pm::StoredWindow& y = j->second;
    if (i->first != j->first || x.x != y.x || x.y != y.y || x.cx != y.cx || x.cy != y.cy ||
        x.presParams.size() != y.presParams.size()) {
      return false;
    }
    for (size_t k = 0; k < x.presParams.size(); ++k) {
      const pm::StoredPresParam& p = x.presParams[k];
      const pm::StoredPresParam& q = y.presParams[k];
      if (p.path != q.path || p.id != q.id || p.value != q.value) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const pm::StoredEntries read = pm::ParseProfile(std::string(fuzz::Text(data, size)));
  for (const auto& [key, window] : read) {
    FUZZ_CHECK(window.cx > 0 && window.cy > 0, "a stored window of %ld x %ld was kept",
               static_cast<long>(window.cx), static_cast<long>(window.cy));
  }
  const std::string written = pm::FormatProfile(read);
  const pm::StoredEntries again = pm::ParseProfile(written);
  FUZZ_CHECK(Same(read, again), "the store written as\n%s\nreads back otherwise",
             fuzz::Shown(written).c_str());
  FUZZ_CHECK(pm::FormatProfile(again) == written,
             "the store written as\n%s\nis written again otherwise",
             fuzz::Shown(written).c_str());
  return 0;
}

// The window system looks up its program's resources; this program has none.
const ResourceModule& ProgramResources() {
  static const ResourceModule none{};
  return none;
}
