// SPDX-License-Identifier: GPL-3.0-or-later
// tests/dos/files_test.cpp: move, delete, directories, path information, volume
// information and named files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>
#include <thread>
#include <tuple>

#include "drive_fixture.h"
#include "platform/dos/core/file_info.h"
#include "platform/dos/core/io_pool.h"
#include "platform/dos/found_names.h"
#include "platform/dos/test_hooks.h"
#include "platform/dos/walk_at.h"

namespace {

using FilesTest = DriveFixture;

// Exercises file operations through the Dos calls and then inspects the host folder directly, so a
// wrong result cannot hide behind a matching return code. CodeCase pairs a deferred call with its
// expected code; the calls run in table order against one shared tree, which refused operations
// must leave intact. Later tests follow links, deferred deletions, time stamps, stored attributes,
// volume data and opened files. Tests that replace KESTRAND_DRIVES must reload the map before
// using the new letters, and the one that replaces TZ puts it back for the rest of the process.
struct CodeCase {
  const char* what;
  std::function<APIRET()> call;
  APIRET rc;
};

TEST_F(FilesTest, EachRefusalGivesItsReturnCode) {
  Write(C("Src/file.txt"), "source");
  Write(C("Src/other.txt"), "other");
  Write(C("Src/locked.txt"), "locked");
  chmod(C("Src/locked.txt").c_str(), 0444);
  Write(C("Full/inside.txt"));
  fs::create_directories(C("Empty"));
  fs::create_directories(C("RealDir"));
  // The target is relative to the link's own folder. The link stands for a folder, yet
  // DosDeleteDir must refuse it instead of removing RealDir.
  fs::create_symlink("RealDir", C("dirlink"));
  CodeCase cases[] = {
      {"move onto an existing file", [] { return DosMove("SRC\\FILE.TXT", "SRC\\OTHER.TXT"); },
       ERROR_ACCESS_DENIED},
      {"move of a missing file", [] { return DosMove("SRC\\NONE.TXT", "X.TXT"); },
       ERROR_FILE_NOT_FOUND},
      {"move into a missing folder", [] { return DosMove("SRC\\FILE.TXT", "NOPE\\X.TXT"); },
       ERROR_PATH_NOT_FOUND},
      {"delete of a read-only file", [] { return DosDelete("SRC\\LOCKED.TXT"); },
       ERROR_ACCESS_DENIED},
      {"delete of a folder", [] { return DosDelete("EMPTY"); }, ERROR_ACCESS_DENIED},
      {"delete of a missing file", [] { return DosDelete("SRC\\NONE.TXT"); },
       ERROR_FILE_NOT_FOUND},
      {"delete in a missing folder", [] { return DosDelete("NOPE\\NONE.TXT"); },
       ERROR_PATH_NOT_FOUND},
      {"make an existing folder", [] { return DosCreateDir("EMPTY", nullptr); },
       ERROR_ACCESS_DENIED},
      {"make a folder over a file", [] { return DosCreateDir("SRC\\FILE.TXT", nullptr); },
       ERROR_ACCESS_DENIED},
      {"make a folder in a missing one", [] { return DosCreateDir("NOPE\\NEW", nullptr); },
       ERROR_PATH_NOT_FOUND},
      {"make a folder with a bad name", [] { return DosCreateDir("A<B", nullptr); },
       ERROR_INVALID_NAME},
      {"remove a folder that holds files", [] { return DosDeleteDir("FULL"); },
       ERROR_DIR_NOT_EMPTY},
      {"remove a link to a folder", [] { return DosDeleteDir("DIRLINK"); },
       ERROR_ACCESS_DENIED},
      {"remove a missing folder", [] { return DosDeleteDir("NOPE"); }, ERROR_PATH_NOT_FOUND},
      {"remove the current folder", [] { return DosDeleteDir("C:\\EMPTY"); },
       ERROR_CURRENT_DIRECTORY},
  };
  for (const auto& c : cases) {
    // The directory changes only for the last case, because the earlier ones use names relative to
    // the root of C:. From inside Empty, "SRC\FILE.TXT" would no longer be found. The case itself
    // therefore gives the full path "C:\EMPTY".
    if (std::strcmp(c.what, "remove the current folder") == 0) {
      ASSERT_EQ(DosSetCurrentDir("EMPTY"), NO_ERROR);
    }
    EXPECT_EQ(c.call(), c.rc) << c.what;
  }
  EXPECT_EQ(Read(C("Src/other.txt")), "other") << "a refused move replaced a file";
  EXPECT_TRUE(fs::exists(C("Src/locked.txt")));
  EXPECT_TRUE(fs::is_directory(C("RealDir"))) << "the link's target was removed";
}

TEST_F(FilesTest, MoveRenamesWithinADriveAndKeepsTheHostName) {
  Write(C("Makefile"), "all:");
  fs::create_directories(C("Build"));
  // The new name equals the old one but for its case, so the host spelling "Makefile" is kept. The
  // next move asks for a really different name, and that one is taken as typed.
  ASSERT_EQ(DosMove("MAKEFILE", "BUILD\\MAKEFILE"), NO_ERROR);
  EXPECT_EQ(HostNames(C("Build")), (std::vector<std::string>{"Makefile"}))
      << "moving Makefile must not upper-case its host name";
  ASSERT_EQ(DosMove("BUILD\\MAKEFILE", "BUILD\\rules.mk"), NO_ERROR);
  EXPECT_EQ(HostNames(C("Build")), (std::vector<std::string>{"rules.mk"}));
  fs::create_symlink("rules.mk", C("Build/link"));
  ASSERT_EQ(DosMove("BUILD\\LINK", "moved"), NO_ERROR);
  // The link's relative target "rules.mk" does not exist beside its new place, so the moved link
  // dangles. fs::exists would follow it and report false; is_symlink looks at the link itself.
  EXPECT_TRUE(fs::is_symlink(C("moved"))) << "the link itself moves";
  EXPECT_TRUE(fs::exists(C("Build/rules.mk")));
}

// C: and D: share the host file system of the temporary folder; F: lies in /dev/shm, which
// is another file system on most machines.
TEST_F(FilesTest, MoveBetweenDrivesRenamesOnOneFileSystemOnly) {
  Write(C("Src/file.txt"), "source");
  Write(C("Src/Tree/inner.txt"), "inner");
  fs::create_directories(D("Into"));
  ASSERT_EQ(DosMove("SRC\\FILE.TXT", "D:\\INTO\\FILE.TXT"), NO_ERROR)
      << "Move between two drives of one file system showed SYS0017";
  EXPECT_EQ(Read(D("Into/file.txt")), "source");
  EXPECT_FALSE(fs::exists(C("Src/file.txt")));
  ASSERT_EQ(DosMove("C:\\SRC\\TREE", "D:\\TREE"), NO_ERROR);
  EXPECT_EQ(Read(D("Tree/inner.txt")), "inner") << "a moved folder lost its contents";

  struct stat work {};
  struct stat shm {};
  // Comparing device numbers shows whether /dev/shm is a separate file system. If it is not, a
  // move there would be a plain rename and the refusal below could not occur, so only this second
  // half is skipped.
  if (stat(root_.c_str(), &work) != 0 || stat("/dev/shm", &shm) != 0 ||
      work.st_dev == shm.st_dev || access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no second writable file system: /dev/shm is missing, shares " << root_
                 << "'s file system or is read-only";
  }
  char pattern[] = "/dev/shm/kestrand-move-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path other = pattern;
  const std::string drives =
      "C=" + C().string() + ";D=" + D().string() + ";F=" + other.string();
  setenv("KESTRAND_DRIVES", drives.c_str(), 1);
  dos::ReloadDriveMapForTests();
  // The outcome is stored first and the folder removed before any check, since TearDown clears
  // only root_ and this folder lies outside it.
  const APIRET rc = DosMove("D:\\INTO\\FILE.TXT", "F:\\FILE.TXT");
  const bool moved = fs::exists(other / "file.txt");
  fs::remove_all(other);
  EXPECT_EQ(rc, ERROR_NOT_SAME_DEVICE) << "Move to a drive on another file system";
  EXPECT_FALSE(moved);
  EXPECT_EQ(Read(D("Into/file.txt")), "source") << "a refused move lost the file";
}

TEST_F(FilesTest, DeleteRemovesALinkNotItsTargetAndFoldersComeAndGo) {
  Write(C("keep.txt"), "keep");
  fs::create_symlink("keep.txt", C("link"));
  ASSERT_EQ(DosDelete("LINK"), NO_ERROR);
  // symlink_status examines the link without following it, so a link left behind would be noticed
  // whatever became of its target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(C("link"))));
  EXPECT_EQ(Read(C("keep.txt")), "keep");
  ASSERT_EQ(DosCreateDir("C:\\New", nullptr), NO_ERROR);
  EXPECT_TRUE(fs::is_directory(C("New")));
  ASSERT_EQ(DosDeleteDir("NEW"), NO_ERROR);
  EXPECT_FALSE(fs::exists(C("New")));
}

// Listing the folder opens a handle that is counted too. It adds the same one to each call, so two
// counts can be compared although neither is the bare number of open files.
size_t OpenHandles() {
  return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

// Deletions whose files the I/O threads free refuse what plain ones refuse, remove a link
// and not its target, and leave no handle open once their scope ends: more files than
// handles may wait, by a walk's search and by name.
TEST_F(FilesTest, DeletionsFreedAsideRefuseTheSameAndEndWithEveryFileFreed) {
  Write(C("locked.txt"), "locked");
  chmod(C("locked.txt").c_str(), 0444);
  Write(C("keep.txt"), "keep");
  Write(C("other.txt"), "other");
  fs::create_symlink("keep.txt", C("link"));
  fs::create_directories(C("Empty"));
  const int files = 200;
  for (int i = 0; i < files; ++i) {
    Write(C("Tree/f" + std::to_string(i)), "x");
    Write(C("Named/n" + std::to_string(i)), "x");
  }
  struct stat keep {};
  ASSERT_EQ(stat(C("keep.txt").c_str(), &keep), 0);
  // The device and inode pair identifies keep.txt. Passing it with the name OTHER.TXT below
  // imitates a name that has come to lead to another entry since it was shown.
  const FILEID keepId{static_cast<ULONGLONG>(keep.st_dev), static_cast<ULONGLONG>(keep.st_ino)};
  const size_t before = OpenHandles();
  // The I/O threads are kept busy for a while, so that the handles wait for them.
  std::atomic<bool> go{false};
  dos::IoPool& pool = dos::IoPool::Shared();
  // One waiting task per thread occupies the whole pool, so work posted after these has to queue
  // until go is set.
  for (unsigned i = 0; i < pool.threads(); ++i) {
    pool.Post([&go] {
      while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  }
  // A separate thread lifts the block after 100 ms, because this one may by then be waiting for
  // the pool at the end of the scope below and could not do it itself.
  std::thread release([&go] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    go = true;
  });
  {
    // The block sets the lifetime of this object: the handles are counted right after the closing
    // brace, when the files put aside must have been freed.
    dos::ScopedDeletesAside aside;
    EXPECT_EQ(DosDelete("LOCKED.TXT"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosDelete("EMPTY"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosDelete("NONE.TXT"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(dos::DeleteShown("OTHER.TXT", &keepId), ERROR_FILE_NOT_FOUND)
        << "a name that leads to another entry than the one shown was deleted";
    EXPECT_EQ(DosDelete("LINK"), NO_ERROR);
    for (int i = 0; i < files; ++i) {
      ASSERT_EQ(DosDelete(("NAMED\\N" + std::to_string(i)).c_str()), NO_ERROR) << i;
    }
    dos::ScopedSearchDetail detail(dos::SearchDetail::kKind);
    HDIR search = HDIR_CREATE;
    FILEFINDBUF3 record;
    ULONG count = 1;
    ASSERT_EQ(DosFindFirst("C:\\TREE\\*", &search, FILE_DIRECTORY | FILE_HIDDEN | FILE_SYSTEM,
                           &record, sizeof record, &count, FIL_STANDARD),
              NO_ERROR);
    do {
      // The search mask includes FILE_DIRECTORY, so folder entries can turn up among the files and
      // must not be passed to the deletion.
      if ((record.attrFile & FILE_DIRECTORY) == 0) {
        // The entry is named by the search handle alone, so it must be deleted before DosFindNext
        // moves the search on to another one. Removing files during the walk must not make the
        // search miss any of the 200.
        EXPECT_EQ(dos::DeleteFoundEntry(search), NO_ERROR) << record.achName;
      }
      count = 1;
    } while (DosFindNext(search, &record, sizeof record, &count) == NO_ERROR);
    DosFindClose(search);
  }
  // Counted before the helper thread is joined, so that the number reflects the moment the scope
  // ended and not some later state.
  const size_t after = OpenHandles();
  release.join();
  EXPECT_EQ(after, before) << "a deleted file was still held after the scope ended";
  EXPECT_TRUE(HostNames(C("Tree")).empty());
  EXPECT_TRUE(HostNames(C("Named")).empty());
  // HostNames sorts by character code, which puts the capitalised names before the lower-case
  // ones. The link is gone, while the refused files and the folder remain.
  EXPECT_EQ(HostNames(C()), (std::vector<std::string>{"Empty", "Named", "Tree", "keep.txt",
                                                      "locked.txt", "other.txt"}));
  EXPECT_EQ(Read(C("keep.txt")), "keep") << "the link's target went with it";
}

TEST_F(FilesTest, PathInfoWritesAttributesAndDatesBack) {
  Write(C("doc.txt"), "text");
  FILESTATUS3 status;
  ASSERT_EQ(DosQueryPathInfo("DOC.TXT", FIL_STANDARD, &status, sizeof status), NO_ERROR);
  EXPECT_EQ(status.attrFile, ULONG{FILE_ARCHIVED});
  EXPECT_EQ(status.cbFile, 4u);

  // Starting from the queried record leaves the fields not assigned below, such as the creation
  // stamp, at the values the file already reports.
  FILESTATUS3 change = status;
  change.attrFile = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM;
  // The fields run day, month, years since 1980, so 19 means 1999. In the time below, the first
  // field counts two-second units: 15 stands for 30 seconds.
  change.fdateLastWrite = FDATE{24, 12, 19};  // 24 December 1999
  change.ftimeLastWrite = FTIME{15, 30, 18};  // 18:30:30
  change.fdateLastAccess = FDATE{0, 0, 0};
  change.ftimeLastAccess = FTIME{0, 0, 0};
  ASSERT_EQ(DosSetPathInfo("doc.txt", FIL_STANDARD, &change, sizeof change, 0), NO_ERROR);
  FILESTATUS3 after;
  ASSERT_EQ(DosQueryPathInfo("DOC.TXT", FIL_STANDARD, &after, sizeof after), NO_ERROR);
  EXPECT_EQ(after.attrFile, static_cast<ULONG>(FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM));
  EXPECT_EQ(after.fdateLastWrite.year, 19);
  EXPECT_EQ(after.fdateLastWrite.month, 12);
  EXPECT_EQ(after.fdateLastWrite.day, 24);
  EXPECT_EQ(after.ftimeLastWrite.hours, 18);
  EXPECT_EQ(after.ftimeLastWrite.minutes, 30);
  EXPECT_EQ(after.ftimeLastWrite.twosecs, 15);
  EXPECT_EQ(std::memcmp(&after.fdateLastAccess, &status.fdateLastAccess, sizeof(FDATE)), 0)
      << "a zero date must leave the last-access stamp unchanged";
  struct stat st {};
  ASSERT_EQ(stat(C("doc.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & S_IWUSR, 0u) << "read-only is the missing owner write bit";
  // One byte more than getxattr may fill stays zero, which ends the text even if the stored value
  // has no NUL of its own.
  char stored[16] = {};
  EXPECT_GT(getxattr(C("doc.txt").c_str(), "user.DOSATTRIB", stored, sizeof stored - 1), 0);
  // Hidden (2) and system (4) add up to 6. Read-only is absent from the stored number because the
  // file mode carries it.
  EXPECT_STREQ(stored, "0x6");

  change.attrFile = FILE_ARCHIVED;
  ASSERT_EQ(DosSetPathInfo("doc.txt", FIL_STANDARD, &change, sizeof change, 0), NO_ERROR);
  ASSERT_EQ(DosQueryPathInfo("DOC.TXT", FIL_STANDARD, &after, sizeof after), NO_ERROR);
  EXPECT_EQ(after.attrFile, ULONG{FILE_ARCHIVED});
  ASSERT_EQ(stat(C("doc.txt").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IWUSR, 0u) << "clearing read-only gives write permission back";

  change.fdateLastWrite = FDATE{31, 2, 20};  // no 31 February
  EXPECT_EQ(DosSetPathInfo("doc.txt", FIL_STANDARD, &change, sizeof change, 0),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQueryPathInfo("missing", FIL_STANDARD, &after, sizeof after),
            ERROR_FILE_NOT_FOUND);
  // The record itself would be found; only the stated length of 24 bytes is too small for it, and
  // that must be reported instead of filling part of it.
  EXPECT_EQ(DosQueryPathInfo("DOC.TXT", FIL_STANDARD, &after, 24), ERROR_BUFFER_OVERFLOW);
}

// What a query returns, written back, changes no time; a new date keeps the seconds and
// nanoseconds that the two-second stamp cannot show.
TEST_F(FilesTest, PathInfoKeepsTheTimesItIsNotAskedToChange) {
  Write(C("exact.txt"), "x");
  // The local time is 6 May 2020, 07:08:09. The odd second matters: a two-second stamp holds 9 / 2
  // = 4, which reads back as 8. With tm_isdst at -1, mktime works out itself whether summer time
  // applies.
  struct tm local {};
  local.tm_year = 2020 - 1900;
  local.tm_mon = 4;
  local.tm_mday = 6;
  local.tm_hour = 7;
  local.tm_min = 8;
  local.tm_sec = 9;
  local.tm_isdst = -1;
  const time_t seconds = mktime(&local);
  // utimensat takes the access time first and the modification time second. They differ by 100
  // seconds and in their nanoseconds, so a mix-up of the two would show.
  const timespec times[2] = {{seconds - 100, 111111111}, {seconds, 123456789}};
  ASSERT_EQ(utimensat(AT_FDCWD, C("exact.txt").c_str(), times, 0), 0);
  // Returns both times despite its name, access first, read from the host because FILESTATUS3
  // cannot show odd seconds or nanoseconds.
  auto modified = [this] {
    struct stat st {};
    stat(C("exact.txt").c_str(), &st);
    return std::pair<timespec, timespec>{st.st_atim, st.st_mtim};
  };

  FILESTATUS3 status{};
  ASSERT_EQ(DosQueryPathInfo("EXACT.TXT", FIL_STANDARD, &status, sizeof status), NO_ERROR);
  // Only an attribute changes, but the rounded stamps travel back with it. Taken literally, they
  // would set the second to 8 and drop the nanoseconds, so stamps equal to the current ones must
  // count as unchanged.
  status.attrFile |= FILE_READONLY;
  ASSERT_EQ(DosSetPathInfo("EXACT.TXT", FIL_STANDARD, &status, sizeof status, 0), NO_ERROR);
  auto [access, write] = modified();
  EXPECT_EQ(write.tv_sec, seconds) << "setting attributes moved the last-write time";
  EXPECT_EQ(write.tv_nsec, 123456789) << "setting attributes cut the time to whole seconds";
  EXPECT_EQ(access.tv_sec, seconds - 100);
  EXPECT_EQ(access.tv_nsec, 111111111);

  // The stamp's year becomes 41, counted from 1980. The file has been read-only since the previous
  // call, and its date must still be changeable.
  status.fdateLastWrite.year = 2021 - 1980;
  ASSERT_EQ(DosSetPathInfo("EXACT.TXT", FIL_STANDARD, &status, sizeof status, 0), NO_ERROR);
  std::tie(access, write) = modified();
  struct tm written {};
  localtime_r(&write.tv_sec, &written);
  EXPECT_EQ(written.tm_year, 2021 - 1900);
  EXPECT_EQ(written.tm_sec, 9) << "a new year lost the odd second";
  EXPECT_EQ(write.tv_nsec, 123456789) << "a new year lost the nanoseconds";
  EXPECT_EQ(access.tv_nsec, 111111111) << "the last-access time was rewritten";

  // Unlike the year, this replaces the seconds themselves: 10 units give second 20, and the old
  // fraction no longer belongs to it, so the nanoseconds become 0.
  status.ftimeLastWrite.twosecs = 10;
  ASSERT_EQ(DosSetPathInfo("EXACT.TXT", FIL_STANDARD, &status, sizeof status, 0), NO_ERROR);
  std::tie(access, write) = modified();
  localtime_r(&write.tv_sec, &written);
  EXPECT_EQ(written.tm_sec, 20) << "seconds asked for are set exactly";
  EXPECT_EQ(write.tv_nsec, 0);
}

// Each thread keeps the local minute it converted last: a stamp just past a change of the
// clocks, or in a zone a quarter of an hour off, must still read as the host's local time.
TEST_F(FilesTest, StampsReadAsLocalTimeAcrossTheChangesOfTheClocks) {
  const char* old = std::getenv("TZ");
  // The text is copied because the setenv calls below may invalidate what getenv returned.
  // Afterwards, old serves only to tell an unset variable from an empty one.
  const std::string kept = old != nullptr ? old : "";
  struct Zone {
    const char* tz;
    time_t from;  // a second before which the clocks change within the steps
  };
  // Central Europe changes on 2024-03-31 01:00 UTC and 2024-10-27 01:00 UTC.
  const Zone zones[] = {{"CET-1CEST,M3.5.0,M10.5.0/3", 1711846800 - 300},
                        {"CET-1CEST,M3.5.0,M10.5.0/3", 1729990800 - 300},
                        {"<+0545>-5:45", 1711846800 - 300}};
  // Each run covers 300 seconds on either side of its instant. In the first zone the local time
  // jumps from 01:59:59 to 03:00:00, in the second it falls from 02:59:59 back to 02:00:00. The
  // third has no change, only an offset of 5 hours 45 minutes, which POSIX writes with a minus
  // sign for zones east of Greenwich.
  for (const Zone& zone : zones) {
    setenv("TZ", zone.tz, 1);
    // localtime_r need not look at TZ again by itself, so the new zone has to be loaded
    // explicitly.
    tzset();
    // Steps of 7 seconds visit a minute eight or nine times and cross into the next at varying
    // seconds, so both a repeated and a fresh minute are converted.
    for (time_t t = zone.from; t < zone.from + 600; t += 7) {
      FDATE date{};
      FTIME time{};
      dos::PackTime(timespec{t, 0}, &date, &time);
      struct tm local {};
      ASSERT_NE(localtime_r(&t, &local), nullptr);
      const std::string at = std::string(zone.tz) + " at " + std::to_string(t);
      EXPECT_EQ(date.day, local.tm_mday) << at;
      EXPECT_EQ(time.hours, local.tm_hour) << at;
      EXPECT_EQ(time.minutes, local.tm_min) << at;
      EXPECT_EQ(time.twosecs, local.tm_sec / 2) << at;
    }
  }
  // An unset TZ and an empty one mean different zones, so a variable that was missing is removed
  // again and not set to "".
  if (old != nullptr) {
    setenv("TZ", kept.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST_F(FilesTest, StoredAttributesAreReadInTheirTextForms) {
  Write(C("a.txt"));
  Write(C("b.txt"));
  ASSERT_EQ(setxattr(C("a.txt").c_str(), "user.DOSATTRIB", "0x4", 4, 0), 0);  // with its NUL
  // The length 4 covers exactly the characters of "0x22", without a NUL, whereas the same length
  // above includes one. Both forms must be understood; 0x22 is archived (0x20) plus hidden (2).
  ASSERT_EQ(setxattr(C("b.txt").c_str(), "user.DOSATTRIB", "0x22", 4, 0), 0);
  FILESTATUS3 status;
  ASSERT_EQ(DosQueryPathInfo("A.TXT", FIL_STANDARD, &status, sizeof status), NO_ERROR);
  EXPECT_EQ(status.attrFile, ULONG{FILE_SYSTEM}) << "stored bits replace the default archive";
  ASSERT_EQ(DosQueryPathInfo("B.TXT", FIL_STANDARD, &status, sizeof status), NO_ERROR);
  EXPECT_EQ(status.attrFile, static_cast<ULONG>(FILE_ARCHIVED | FILE_HIDDEN));
}

TEST_F(FilesTest, VolumeLabelSerialAndSizes) {
  std::string labelled = (root_ / "backup-volume-2024").string();
  fs::create_directories(labelled);
  setenv("KESTRAND_DRIVES", ("C=" + C().string() + ";F=" + labelled + ";Z=/").c_str(), 1);
  dos::ReloadDriveMapForTests();
  FSINFO info;
  ASSERT_EQ(DosQueryFSInfo(6, FSIL_VOLSER, &info, sizeof info), NO_ERROR);
  // The label is the folder's name in capitals, cut to 11 characters: "backup-volume-2024" ends
  // after "VOLU".
  EXPECT_STREQ(info.vol.szVolLabel, "BACKUP-VOLU");
  EXPECT_EQ(info.vol.cch, 11);
  struct stat st {};
  ASSERT_EQ(stat(labelled.c_str(), &st), 0);
  EXPECT_NE(info.ulVSN, 0u);
  // Drive 26 is Z:, mapped to the host root, whose path has no folder name to take a label from.
  ASSERT_EQ(DosQueryFSInfo(26, FSIL_VOLSER, &info, sizeof info), NO_ERROR);
  EXPECT_STREQ(info.vol.szVolLabel, "");

  FSALLOCATE alloc;
  ASSERT_EQ(DosQueryFSInfo(3, FSIL_ALLOC, &alloc, sizeof alloc), NO_ERROR);
  struct statvfs vfs {};
  ASSERT_EQ(statvfs(C().c_str(), &vfs), 0);
  // The products are formed as doubles so that a large disk cannot overflow an integer type. The 1
  // percent tolerance allows for rounding when the size is expressed in whole allocation units.
  double expected = static_cast<double>(vfs.f_blocks) * vfs.f_frsize;
  double reported = static_cast<double>(alloc.cUnit) * alloc.cSectorUnit * alloc.cbSector;
  EXPECT_NEAR(reported / expected, 1.0, 0.01);
  EXPECT_LE(alloc.cUnitAvail, alloc.cUnit);
  EXPECT_EQ(DosQueryFSInfo(11, FSIL_ALLOC, &alloc, sizeof alloc), ERROR_INVALID_DRIVE);
}

TEST_F(FilesTest, NamedFilesOpenThroughTheSameResolution) {
  Write(C("Config/Kestrand.ini"), "dele: 1\n");
  FILE* in = DosFopen("CONFIG\\KESTRAND.INI", "r");
  ASSERT_NE(in, nullptr);
  char line[32] = {};
  ASSERT_NE(std::fgets(line, sizeof line, in), nullptr);
  std::fclose(in);
  EXPECT_STREQ(line, "dele: 1\n");
  FILE* out = DosFopen("config\\EMPTY.TXT", "w");
  ASSERT_NE(out, nullptr);
  std::fclose(out);
  // A file that did not exist is created under the spelling given, while the existing folder
  // "Config" is found although it was typed in lower case.
  EXPECT_TRUE(fs::exists(C("Config/EMPTY.TXT")));
  EXPECT_EQ(DosFopen("NOPE\\X.TXT", "w"), nullptr);
  EXPECT_EQ(DosFopen("CONFIG\\MISSING.INI", "r"), nullptr);

  char name[CCHMAXPATH];
  ASSERT_EQ(DosQueryModuleName(0, sizeof name, name), NO_ERROR);
  EXPECT_NE(std::string(name).find("dos_tests"), std::string::npos) << name;
  // Four bytes cannot hold the name that was just returned, so the call must refuse and not hand
  // back a shortened one.
  EXPECT_EQ(DosQueryModuleName(0, 4, name), ERROR_BUFFER_OVERFLOW);
}

}  // namespace
