// SPDX-License-Identifier: GPL-3.0-or-later
// fuzz/pane_line_fuzz.cpp: the pane line of any directory entry. The line is always 43
// characters in their columns, reads back the name of an 8.3 entry, marks a shortened
// one, and its timestamp orders entries as their dates do.
//
// Input: 8 bytes size, 4 attributes, 2 date, 2 time, 1 flags (bit 0: the parent line),
// 2 date and 2 time of a second entry, then the name.
#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>

#include "fuzz_check.h"
#include "panes/panes.h"
#include "platform/dos/core/short_names.h"

namespace {

// 8 + 4 + 2 + 2 + 1 + 4 bytes; the name starts right after them.
constexpr size_t kHeader = 21;

struct Stamp {
  FDATE date;
  FTIME time;
};

// Copies the raw bits, so the fields can hold values no calendar has, such as month 15. The input
// need not be aligned, which rules out reading it through a cast.
Stamp StampAt(const uint8_t* data) {
  Stamp s;
  static_assert(sizeof s.date == 2 && sizeof s.time == 2);
  std::memcpy(&s.date, data, 2);
  std::memcpy(&s.time, data + 2, 2);
  return s;
}

// The slot is filled with '#' first: a zero byte before LINE_LENGTH means a short line, and a
// changed byte just after the terminator means FormatLine wrote too far.
std::string Line(const FILEFINDBUF3& entry, BOOL isParent) {
  char slot[LINE_SLOT_SIZE + 1];
  std::memset(slot, '#', sizeof slot);
  FormatLine(slot, &entry, isParent);
  FUZZ_CHECK(std::memchr(slot, '\0', LINE_LENGTH) == nullptr && slot[LINE_LENGTH] == '\0',
             "the line of \"%s\" is not %d characters", fuzz::Shown(entry.achName).c_str(),
             LINE_LENGTH);
  FUZZ_CHECK(slot[LINE_LENGTH + 1] == '#', "the line of \"%s\" runs past its slot",
             fuzz::Shown(entry.achName).c_str());
  return std::string(slot, LINE_LENGTH);
}

// Changes ASCII letters only; bytes of 128 and more must come back from the line as they were.
std::string CaseOf(std::string text, bool upper) {
  for (char& c : text) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Most significant field first, so comparing tuples compares moments. Seconds are left out because
// the line's timestamp has none. The braces make plain values, since a bit-field cannot bind to
// the references make_tuple takes.
auto Fields(const Stamp& s) {
  return std::make_tuple(unsigned{s.date.year}, unsigned{s.date.month}, unsigned{s.date.day},
                         unsigned{s.time.hours}, unsigned{s.time.minutes});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  FILEFINDBUF3 entry{};
  std::memcpy(&entry.cbFile, data, 8);
  std::memcpy(&entry.attrFile, data + 8, 4);
  const Stamp stamp = StampAt(data + 12);
  entry.fdateLastWrite = stamp.date;
  entry.ftimeLastWrite = stamp.time;
  const BOOL isParent = data[16] & 1;
  const Stamp other = StampAt(data + 17);
  // The last byte of achName stays zero from the initialisation, so the name is ended even when
  // the input is longer.
  const size_t length = std::min(size - kHeader, sizeof entry.achName - 1);
  std::memcpy(entry.achName, data + kHeader, length);
  const std::string name(entry.achName);  // up to a zero byte
  // The name may stop early at a zero byte in the input, so the count is taken from the cut name
  // and not from length.
  entry.cchName = static_cast<UCHAR>(name.size());
  const bool directory = entry.attrFile & FILE_DIRECTORY;

  const std::string line = Line(entry, isParent);
  FUZZ_CHECK(IsFileLine(line.c_str()) == !directory, "\"%s\" is shown as a %s",
             fuzz::Shown(name).c_str(), directory ? "file" : "folder");
  char read[13];
  LineName(line.c_str(), read);
  // Files read back in lower case and folders in upper case: README.TXT comes back as readme.txt
  // for a file and unchanged for a folder.
  if (!isParent && dos::IsPlainShortName(name)) {
    FUZZ_CHECK(read == CaseOf(name, directory), "the line of \"%s\" reads back as \"%s\"",
               fuzz::Shown(name).c_str(), fuzz::Shown(read).c_str());
  }
  const size_t dot = name.rfind('.');
  // The parent line and a name without a dot count as all base. Otherwise the last dot splits the
  // name, and the limit of 4 includes that dot: notes.html has a base of 5 but ".html" is 5 long,
  // so it needs the mark.
  const size_t base = isParent || dot == std::string::npos ? name.size() : dot;
  if (base > 8 || (!isParent && name.size() - base > 4)) {
    FUZZ_CHECK(std::strchr(read, '?') != nullptr,
               "the shortened line of \"%s\" reads back as the name \"%s\"",
               fuzz::Shown(name).c_str(), fuzz::Shown(read).c_str());
  }
  if (isParent && name == ".." && directory) {
    FUZZ_CHECK(IsParentLine(line.c_str()) && std::strcmp(read, "..") == 0,
               "the parent line reads back as \"%s\"", fuzz::Shown(read).c_str());
  }

  if (!directory) {
    const std::string column = line.substr(14, 9);
    // Nine digits fill the column, so this is the largest size shown in full. stoull skips the
    // blanks before a shorter number.
    if (entry.cbFile <= 999999999ull) {
      FUZZ_CHECK(std::stoull(column) == entry.cbFile, "a size of %llu is shown as \"%s\"",
                 (unsigned long long)entry.cbFile, column.c_str());
    } else {
      // Only the form is tested here: a unit letter in the last place with a blank before it.
      // strchr would also match a zero byte, but Line has already ruled those out.
      FUZZ_CHECK(std::strchr("KMG", column[8]) != nullptr && column[7] == ' ',
                 "a size of %llu is shown as \"%s\"", (unsigned long long)entry.cbFile,
                 column.c_str());
    }
  }
  // Letter case again tells folders from files. The flags take the last four columns, 39 to 42, so
  // a hidden read-only file shows --hr.
  const char* flags = directory ? "ASHR" : "ashr";
  const ULONG bits[] = {FILE_ARCHIVED, FILE_SYSTEM, FILE_HIDDEN, FILE_READONLY};
  for (int i = 0; i < 4; ++i) {
    FUZZ_CHECK(line[39 + i] == ((entry.attrFile & bits[i]) ? flags[i] : '-'),
               "attributes 0x%x are shown as \"%s\"", entry.attrFile, line.substr(39).c_str());
  }

  // The timestamp: day, month, hours and minutes as they were; the year as its last two
  // digits give it, counted from 80.
  const ULONG ts = LineTimestamp(line.c_str());
  // Year 25 is 2005, shown as 05, and gives (5 + 128 - 80) % 128 = 53. Years 0 to 19 map to 0 to
  // 19 and years 20 to 99 to 48 to 127, which leaves a gap but keeps their order.
  const unsigned yy = (80u + stamp.date.year) % 100u;
  FUZZ_CHECK(((ts >> 16) & 0x1F) == stamp.date.day && ((ts >> 21) & 0x0F) == stamp.date.month &&
                 (ts >> 25) == (yy + 128u - 80u) % 128u &&
                 ((ts >> 11) & 0x1F) == stamp.time.hours &&
                 ((ts >> 5) & 0x3F) == stamp.time.minutes && (ts & 0x1F) == 0,
             "the line \"%s\" gives the timestamp 0x%08x", fuzz::Shown(line).c_str(), ts);
  // From year 100 on the two digits repeat: 2080 shows 80 just as 1980 does, so order can only be
  // asked of years below that.
  if (stamp.date.year < 100 && other.date.year < 100) {
    // Only the date and time differ from the first entry, so nothing else can account for a
    // different timestamp.
    FILEFINDBUF3 second = entry;
    second.fdateLastWrite = other.date;
    second.ftimeLastWrite = other.time;
    const ULONG ts2 = LineTimestamp(Line(second, isParent).c_str());
    // Both "earlier" and "equal" must agree between dates and timestamps; "later" then follows.
    FUZZ_CHECK((Fields(stamp) < Fields(other)) == (ts < ts2) &&
                   (Fields(stamp) == Fields(other)) == (ts == ts2),
               "the timestamps 0x%08x and 0x%08x order two dates of 1980 to 2079 wrongly", ts,
               ts2);
  }
  return 0;
}
