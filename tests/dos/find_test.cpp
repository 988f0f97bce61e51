// SPDX-License-Identifier: GPL-3.0-or-later
// tests/dos/find_test.cpp: directory search, its entries, attributes and return codes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>

#include "drive_fixture.h"
#include "platform/dos/found_names.h"
#include "platform/dos/test_hooks.h"
#include "support/case_name.h"

namespace {

using FindTest = DriveFixture;

// Runs directory searches over folders built on the host and checks each record, name order and
// return code against what was put there. The tests write files through the fixture's C() and D()
// paths, then search them by drive letter or relative to the current directory. SearchRecords
// walks a whole search into a map by name, for tests that look entries up; RecordsInOrder keeps
// the sequence, for the test that compares two runs. A failed search leaves either one empty, so
// the tests check the size before they trust a lookup.
std::map<std::string, FILEFINDBUF3> SearchRecords(const std::string& pattern,
                                                  ULONG mask = 0x37) {
  std::map<std::string, FILEFINDBUF3> records;
  HDIR hdir = HDIR_CREATE;
  FILEFINDBUF3 entry;
  ULONG count = 1;
  // The count goes in as the number of records wanted and comes back as the number found. One is
  // asked for at a time because entry has room for one.
  if (DosFindFirst(pattern.c_str(), &hdir, mask, &entry, sizeof entry, &count, FIL_STANDARD) !=
      0) {
    return records;
  }
  do {
    // Two entries of the same name would fall together here, so a size check on the map counts
    // distinct names.
    records[entry.achName] = entry;
    count = 1;
  } while (DosFindNext(hdir, &entry, sizeof entry, &count) == NO_ERROR);
  DosFindClose(hdir);
  return records;
}

// Sets both times of a file or folder from local wall-clock time. Call it after the last write to
// the path, since writing a file, or adding an entry to a folder, moves the time again.
void SetModified(const fs::path& path, int year, int month, int day, int hour, int minute) {
  struct tm local {};
  // struct tm counts years from 1900 and months from 0, so March 1996 goes in as 96 and 2.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = 10;
  // A negative value has mktime work out whether summer time held on that date; a fixed 0 would
  // shift summer dates by an hour.
  local.tm_isdst = -1;
  timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST_F(FindTest, SubdirectoryListsDotEntriesFirstAndTheRootNeither) {
  Write(C("Sub/b.txt"));
  Write(C("Sub/a.txt"));
  fs::create_directories(C("Sub/Inner"));
  // The files were written b before a, so the order is not that of creation. An order that ignored
  // case would put a.txt before Inner.
  EXPECT_EQ(SearchNames("C:\\SUB\\*.*"),
            (std::vector<std::string>{".", "..", "Inner", "a.txt", "b.txt"}));
  EXPECT_EQ(SearchNames("*.*"), (std::vector<std::string>{"Sub"})) << "C:\\ is a root";
  // From here patterns without a path are matched inside Sub, no longer in the root.
  ASSERT_EQ(DosSetCurrentDir("SUB"), NO_ERROR);
  EXPECT_EQ(SearchNames("*.TXT"), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(SearchNames("A.*"), (std::vector<std::string>{"a.txt"}));
}

TEST_F(FindTest, EmptyRootGivesNoMoreFilesAndLeavesNoHandleOpen) {
  HDIR hdir = HDIR_CREATE;
  FILEFINDBUF3 entry;
  ULONG count = 1;
  EXPECT_EQ(DosFindFirst("D:\\*.*", &hdir, 0x37, &entry, sizeof entry, &count, FIL_STANDARD),
            ERROR_NO_MORE_FILES);
  EXPECT_EQ(count, 0u);
  // The handle must keep its starting value, which is why closing it next is refused.
  EXPECT_EQ(hdir, HDIR_CREATE);
  EXPECT_EQ(DosFindClose(hdir), ERROR_INVALID_HANDLE);
}

TEST_F(FindTest, RecordsCarrySizesDatesAndAttributes) {
  Write(C("Dir/data.bin"), std::string(5000, 'x'));
  fs::create_directories(C("Dir/Child"));
  SetModified(C("Dir/data.bin"), 1996, 3, 5, 14, 7);
  SetModified(C("Dir/Child"), 2001, 12, 31, 23, 59);
  // Changing the mode leaves the write time alone, so this may follow SetModified. With no write
  // bit left, the record must show FILE_READONLY.
  chmod(C("Dir/data.bin").c_str(), 0444);
  auto records = SearchRecords("C:\\DIR\\*.*");
  // data.bin, Child and the two dots. The check comes first because operator[] below would quietly
  // add a zeroed record for a missing name.
  ASSERT_EQ(records.size(), 4u);
  const auto& file = records["data.bin"];
  struct stat st {};
  ASSERT_EQ(stat(C("Dir/data.bin").c_str(), &st), 0);
  EXPECT_EQ(file.cbFile, 5000u);
  // st_blocks is in units of 512 bytes whatever the block size of the file system.
  EXPECT_EQ(file.cbFileAlloc, static_cast<ULONGLONG>(st.st_blocks) * 512);
  EXPECT_EQ(file.attrFile, static_cast<ULONG>(FILE_ARCHIVED | FILE_READONLY));
  EXPECT_EQ(file.cchName, 8);
  // The packed date counts years from 1980, so 1996 is held as 16.
  EXPECT_EQ(file.fdateLastWrite.year + 1980, 1996);
  EXPECT_EQ(file.fdateLastWrite.month, 3);
  EXPECT_EQ(file.fdateLastWrite.day, 5);
  EXPECT_EQ(file.ftimeLastWrite.hours, 14);
  EXPECT_EQ(file.ftimeLastWrite.minutes, 7);
  // Seconds are kept in steps of two: the 10 set by SetModified becomes 5.
  EXPECT_EQ(file.ftimeLastWrite.twosecs, 5);
  const auto& child = records["Child"];
  EXPECT_EQ(child.attrFile, static_cast<ULONG>(FILE_DIRECTORY));
  EXPECT_EQ(child.cbFile, 0u);
  EXPECT_EQ(child.cbFileAlloc, 0u);
  EXPECT_EQ(child.fdateLastWrite.year + 1980, 2001);
  for (const char* dot : {".", ".."}) {
    EXPECT_EQ(records[dot].attrFile, static_cast<ULONG>(FILE_DIRECTORY)) << dot;
    EXPECT_EQ(records[dot].cbFileAlloc, 0u) << dot;
  }
}

struct MaskCase {
  ULONG mask;
  std::vector<std::string> names;
};

// googletest finds this by argument lookup and uses it to print the parameter. The stream is put
// back to decimal, as the caller goes on using it.
void PrintTo(const MaskCase& c, std::ostream* out) {
  *out << "mask 0x" << std::hex << c.mask << std::dec;
}

class MaskTest : public DriveFixture, public testing::WithParamInterface<MaskCase> {};

TEST_P(MaskTest, DirectoriesHiddenAndSystemEntriesNeedTheirBits) {
  Write(C("plain.txt"));
  Write(C("system.sys"));
  fs::create_directories(C("Folder"));
  Write(C(".hidden"));
  // The attribute is stored as text, four characters without the ending zero: 0x24 is system
  // (0x04) plus archived (0x20).
  ASSERT_EQ(setxattr(C("system.sys").c_str(), "user.DOSATTRIB", "0x24", 4, 0), 0)
      << "the test folder must keep extended attributes";
  std::vector<std::string> names;
  for (auto& name : SearchNames("*.*", GetParam().mask)) {
    // The exact alias of .hidden is not what is tested, so any name with a tilde is replaced by
    // one fixed word.
    names.push_back(name.find('~') != std::string::npos ? "ALIAS" : name);
  }
  EXPECT_EQ(names, GetParam().names)
      << "a search with attribute mask 0x" << std::hex << GetParam().mask << " listed these";
}

// Hidden, system and directory bits each let in their own kind of entry; the read-only and
// archived bits (0x21) change nothing here. Mask 0x02, for example, adds the alias of .hidden to
// plain.txt but leaves out Folder and system.sys.
INSTANTIATE_TEST_SUITE_P(
    All, MaskTest,
    testing::Values(MaskCase{0x37, {"ALIAS", "Folder", "plain.txt", "system.sys"}},
                    MaskCase{0x00, {"plain.txt"}}, MaskCase{0x21, {"plain.txt"}},
                    MaskCase{0x10, {"Folder", "plain.txt"}},
                    MaskCase{0x02, {"ALIAS", "plain.txt"}},
                    MaskCase{0x04, {"plain.txt", "system.sys"}}),
    [](const testing::TestParamInfo<MaskCase>& info) {
      // Even a full 32-bit mask fits: Mask0xFFFFFFFF is 14 characters and the ending zero.
      char name[16];
      std::snprintf(name, sizeof name, "Mask0x%02X", static_cast<unsigned>(info.param.mask));
      return std::string(name);
    });

TEST_F(FindTest, DotFoldersAreAliasedAndHidden) {
  fs::create_directories(C(".cache"));
  auto records = SearchRecords("*.*");
  // One record only: the root of C: lists no dot entries.
  ASSERT_EQ(records.size(), 1u);
  const auto& [name, record] = *records.begin();
  EXPECT_NE(name[0], '.');
  EXPECT_EQ(record.attrFile, static_cast<ULONG>(FILE_DIRECTORY | FILE_HIDDEN));
}

TEST_F(FindTest, TheHostNameBehindAnAliasIsHandedOnAndNoOther) {
  const std::vector<std::string> hosts = {"a.txt",
                                          "Makefile",
                                          "Tax 2023",
                                          "\xE6\x8A\xA5\xE5\x91\x8A.txt",
                                          "Budget 2024 (final) v2.xlsx",
                                          "Readme",
                                          "README",
                                          ".bashrc",
                                          "LONGNAME.TEXT"};
  // Makefile fits eight characters and stays as it is. Tax 2023 is as long but holds a space,
  // LONGNAME.TEXT has a four-letter extension, and Readme and README differ only in case, so these
  // are aliased.
  const std::map<std::string, bool> aliased = {{"a.txt", false},
                                               {"Makefile", false},
                                               {"Tax 2023", true},
                                               {"\xE6\x8A\xA5\xE5\x91\x8A.txt", true},
                                               {"Budget 2024 (final) v2.xlsx", true},
                                               {"Readme", true},
                                               {"README", true},
                                               {".bashrc", true},
                                               {"LONGNAME.TEXT", true}};
  for (const std::string& host : hosts) Write(C(host));
  HDIR hdir = HDIR_CREATE;
  FILEFINDBUF3 entry;
  ULONG count = 1;
  ASSERT_EQ(DosFindFirst("*.*", &hdir, 0x37, &entry, sizeof entry, &count, FIL_STANDARD),
            NO_ERROR);
  std::map<std::string, bool> seen;
  do {
    // Asked before the next DosFindNext, while the search still stands on the entry just returned.
    const char* host = dos::FoundAliasedHostName(hdir);
    if (host == nullptr) {
      // Keyed by the listed name here and by the host name below. An alias that gave no host name
      // would land under the alias with false, and the maps would differ.
      seen[entry.achName] = false;
    } else {
      seen[host] = true;
      EXPECT_STRNE(host, entry.achName) << "an alias handed on as the host name";
    }
    count = 1;
  } while (DosFindNext(hdir, &entry, sizeof entry, &count) == NO_ERROR);
  DosFindClose(hdir);
  EXPECT_EQ(seen, aliased);
  EXPECT_EQ(dos::FoundAliasedHostName(hdir), nullptr) << "a closed search";
}

TEST_F(FindTest, LinksAreMarkedAndALinkToAFolderIsListedAsAFolder) {
  Write(C("target.txt"), "data");
  fs::create_directories(C("RealDir"));
  // The link targets are relative, so they resolve from the folder that holds the links.
  fs::create_symlink("target.txt", C("filelink"));
  fs::create_symlink("RealDir", C("dirlink"));
  fs::create_symlink("nowhere", C("dangling"));
  auto records = SearchRecords("*.*");
  EXPECT_EQ(records["filelink"].attrFile, static_cast<ULONG>(FILE_LINK | FILE_ARCHIVED));
  EXPECT_EQ(records["dirlink"].attrFile, static_cast<ULONG>(FILE_LINK | FILE_DIRECTORY));
  EXPECT_EQ(records["dirlink"].cbFile, 0u);
  // Only these two bits are compared: a link to nothing must be a link and not a folder, and its
  // other attributes are left open.
  EXPECT_EQ(records["dangling"].attrFile & (FILE_LINK | FILE_DIRECTORY), ULONG{FILE_LINK});
  FILESTATUS3 status;
  ASSERT_EQ(DosQueryPathInfo("DIRLINK", FIL_STANDARD, &status, sizeof status), NO_ERROR);
  EXPECT_EQ(status.attrFile, static_cast<ULONG>(FILE_LINK | FILE_DIRECTORY));
  EXPECT_EQ(DosSetCurrentDir("dirlink"), NO_ERROR) << "a link to a folder is entered";
}

TEST_F(FindTest, AMountedFileSystemIsMarked) {
  struct stat root {
  }, proc{};
  // A different device number shows that /proc is a mount of its own; without that there is
  // nothing to test.
  if (stat("/", &root) != 0 || stat("/proc", &proc) != 0 || root.st_dev == proc.st_dev) {
    GTEST_SKIP() << "no file system mounted at /proc";
  }
  // The variable must be set before the reload, which is what makes Z: known to the search below.
  setenv("KESTRAND_DRIVES", "Z=/", 1);
  dos::ReloadDriveMapForTests();
  auto records = SearchRecords("Z:\\*.*");
  ASSERT_EQ(records.count("proc"), 1u);
  EXPECT_NE(records["proc"].attrFile & FILE_MOUNT, 0u);
}

// Records as DosFindFirst and DosFindNext give them, in their order; the details of a big
// folder read at once when atOnce is set.
std::vector<FILEFINDBUF3> RecordsInOrder(const std::string& pattern, bool atOnce) {
  // The scope has to outlive the DosFindNext calls as well as the first one, so it lasts until the
  // function returns.
  dos::ScopedDetailsAtOnce scope(atOnce);
  std::vector<FILEFINDBUF3> records;
  HDIR hdir = HDIR_CREATE;
  FILEFINDBUF3 entry;
  ULONG count = 1;
  if (DosFindFirst(pattern.c_str(), &hdir, 0x37, &entry, sizeof entry, &count, FIL_STANDARD) !=
      NO_ERROR) {
    return records;
  }
  do {
    records.push_back(entry);
    count = 1;
  } while (DosFindNext(hdir, &entry, sizeof entry, &count) == NO_ERROR);
  DosFindClose(hdir);
  return records;
}

// A pane reads a big folder's entries on several threads at once: each record must be the
// one its entry gets when read alone, whatever thread read it, and stamps a second apart
// across minutes, read by different threads, each keep their own minute.
TEST_F(FindTest, AFolderReadAtOnceGivesEachEntryItsOwnRecord) {
  constexpr int kEntries = 3000;
  const time_t base = 1700000000;  // 2023, far from any change of the clocks
  for (int i = 0; i < kEntries; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "F%05d.DAT", i);
    // i stays below 5000, so each file is as long as its number: F01234.DAT has 1234 bytes, and a
    // size given to the wrong entry shows.
    const fs::path file = Write(C("Big/" + std::string(name)), std::string(i % 5000, 'x'));
    if (i % 7 == 0) chmod(file.c_str(), 0444);
    if (i % 11 == 0) {
      ASSERT_EQ(setxattr(file.c_str(), "user.DOSATTRIB", "0x22", 4, 0), 0);
    }
    // Access times run 37 seconds apart and write times one second, so a record filled from the
    // wrong one is off: for file 100, 3700 seconds after base against 100.
    const timespec times[2] = {{base + i * 37, 0}, {base + i, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  }
  fs::create_directories(C("Big/Sub"));
  fs::create_symlink("F00001.DAT", C("Big/link.dat"));
  const auto alone = RecordsInOrder("C:\\BIG\\*.*", false);
  const auto atOnce = RecordsInOrder("C:\\BIG\\*.*", true);
  ASSERT_EQ(alone.size(), kEntries + 4u) << "every file, Sub, link.dat and the two dots";
  ASSERT_EQ(atOnce.size(), alone.size()) << "the folder read at once lost or gained entries";
  for (size_t i = 0; i < alone.size(); ++i) {
    ASSERT_EQ(std::string(atOnce[i].achName), std::string(alone[i].achName)) << "entry " << i;
    // Compares the fields in front of the name byte by byte. The name itself is compared as a
    // string above, since bytes after its ending zero carry no meaning.
    EXPECT_EQ(std::memcmp(&atOnce[i], &alone[i], offsetof(FILEFINDBUF3, achName)), 0)
        << alone[i].achName << " read at once got another record than read alone";
  }
  // Each file was last written a second after the one before it.
  for (const FILEFINDBUF3& record : atOnce) {
    int i = 0;
    // Sub, link.dat and the dots do not match the pattern and are passed over; their times were
    // not set.
    if (std::sscanf(record.achName, "F%05d.DAT", &i) != 1) continue;
    const time_t written = base + i;
    struct tm local {};
    ASSERT_NE(localtime_r(&written, &local), nullptr);
    EXPECT_EQ(record.fdateLastWrite.day, local.tm_mday) << record.achName;
    EXPECT_EQ(record.ftimeLastWrite.hours, local.tm_hour) << record.achName;
    EXPECT_EQ(record.ftimeLastWrite.minutes, local.tm_min) << record.achName;
    // base falls 20 seconds into a minute, so file 39 is written at second 59 and stored as 29,
    // while file 40 opens the next minute with 0.
    EXPECT_EQ(record.ftimeLastWrite.twosecs, local.tm_sec / 2) << record.achName;
  }
}

TEST_F(FindTest, FailuresGiveTheirCodes) {
  fs::create_directories(C("Locked"));
  Write(C("file.txt"));
  // The folders above must let an unprivileged user through, so that the refusal comes from Locked
  // itself.
  chmod(C().c_str(), 0755);
  chmod(root_.c_str(), 0755);
  chmod(C("Locked").c_str(), 0);
  HDIR hdir = HDIR_CREATE;
  FILEFINDBUF3 entry;
  ULONG count = 1;
  auto first = [&](const char* pattern) {
    // Every call changes the handle and the count, so both are reset; otherwise one case would
    // start from what the last one left.
    hdir = HDIR_CREATE;
    count = 1;
    return DosFindFirst(pattern, &hdir, 0x37, &entry, sizeof entry, &count, FIL_STANDARD);
  };
  // Root passes over permission bits, so the locked folders are tried as an unprivileged user.
  EXPECT_EQ(AsUnprivileged([&] { return static_cast<int>(first("C:\\LOCKED\\*.*")); }),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(AsUnprivileged([] { return static_cast<int>(DosSetCurrentDir("C:\\LOCKED")); }),
            ERROR_ACCESS_DENIED)
      << "a folder that may not be entered is refused as such, not as missing";
  chmod(D().c_str(), 0);
  EXPECT_EQ(AsUnprivileged([&] { return static_cast<int>(first("D:\\*.*")); }), ERROR_NOT_READY)
      << "an unreadable drive folder is a drive without a medium";
  // A missing folder, or a file used as one, is a path error; a folder that exists but holds no
  // match ends in ERROR_NO_MORE_FILES.
  EXPECT_EQ(first("C:\\MISSING\\*.*"), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(first("C:\\FILE.TXT\\*.*"), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(first("E:\\*.*"), ERROR_NOT_READY);
  EXPECT_EQ(first("K:\\*.*"), ERROR_INVALID_DRIVE);
  EXPECT_EQ(first("nothing.*"), ERROR_NO_MORE_FILES);
  hdir = HDIR_CREATE;
  count = 1;
  // Called directly because the lambda fixes the level to FIL_STANDARD. The pattern would find
  // entries, so the level alone is refused.
  EXPECT_EQ(DosFindFirst("*.*", &hdir, 0x37, &entry, sizeof entry, &count, 2),
            ERROR_INVALID_LEVEL);
  EXPECT_EQ(DosFindNext(12345, &entry, sizeof entry, &count), ERROR_INVALID_HANDLE);
}

}  // namespace
