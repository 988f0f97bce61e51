// SPDX-License-Identifier: GPL-3.0-or-later
// tests/dos/copy_test.cpp: copies replace their target atomically, keep dates and
// attributes, and stop cleanly when they fail or their thread is killed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>

#include "drive_fixture.h"
#include "platform/dos/copy_losses.h"
#include "platform/dos/core/thread_control.h"
#include "platform/dos/found_names.h"
#include "platform/dos/test_hooks.h"
#include "platform/dos/walk_at.h"

namespace {

class CopyTest : public DriveFixture {
 protected:
  void TearDown() override {
    dos::SetCopyBlockHookForTests(nullptr);
    dos::SetCopyWrittenHookForTests(nullptr);
    DosSetVerify(FALSE);
    DriveFixture::TearDown();
  }
};

TEST_F(CopyTest, ReplacesTheTargetAndKeepsDateModeAndAttributes) {
  Write(C("report.txt"), "new content");
  ASSERT_EQ(setxattr(C("report.txt").c_str(), "user.DOSATTRIB", "0x4", 3, 0), 0);
  chmod(C("report.txt").c_str(), 0640);
  timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, C("report.txt").c_str(), times, 0), 0);
  Write(D("report.txt"), "old content that is longer");

  ASSERT_EQ(DosCopy("REPORT.TXT", "D:\\REPORT.TXT", DCPY_EXISTING), NO_ERROR);
  EXPECT_EQ(Read(D("report.txt")), "new content");
  struct stat st {};
  ASSERT_EQ(stat(D("report.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  FILESTATUS3 status;
  ASSERT_EQ(DosQueryPathInfo("D:\\REPORT.TXT", FIL_STANDARD, &status, sizeof status), NO_ERROR);
  EXPECT_EQ(status.attrFile, static_cast<ULONG>(FILE_SYSTEM | FILE_ARCHIVED))
      << "a copy keeps the source's attributes and gets the archive attribute";
  EXPECT_EQ(HostNames(D()), (std::vector<std::string>{"report.txt"}))
      << "a temporary file stayed";
}

TEST_F(CopyTest, KeepsTheSourceHostNameAndRecreatesLinks) {
  Write(C("Makefile"), "all:");
  ASSERT_EQ(DosCopy("MAKEFILE", "D:\\MAKEFILE", DCPY_EXISTING), NO_ERROR);
  fs::create_symlink("Makefile", C("build.mk"));
  ASSERT_EQ(DosCopy("BUILD.MK", "D:\\BUILD.MK", DCPY_EXISTING), NO_ERROR);
  EXPECT_EQ(HostNames(D()), (std::vector<std::string>{"Makefile", "build.mk"}))
      << "an upper-cased copy of Makefile must stay Makefile on a case-sensitive host";
  ASSERT_TRUE(fs::is_symlink(D("build.mk")));
  EXPECT_EQ(fs::read_symlink(D("build.mk")), "Makefile");
}

TEST_F(CopyTest, RefusalsGiveTheirCodesAndLeaveTheTarget) {
  Write(C("a.txt"), "a");
  Write(D("kept.txt"), "kept");
  Write(D("locked.txt"), "locked");
  chmod(D("locked.txt").c_str(), 0444);
  fs::create_directories(D("Folder"));
  EXPECT_EQ(DosCopy("A.TXT", "D:\\KEPT.TXT", 0), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosCopy("A.TXT", "D:\\LOCKED.TXT", DCPY_EXISTING), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosCopy("A.TXT", "D:\\FOLDER", DCPY_EXISTING), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosCopy("A.TXT", "a.txt", DCPY_EXISTING), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(DosCopy("NONE.TXT", "D:\\NONE.TXT", DCPY_EXISTING), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DosCopy("A.TXT", "D:\\NOPE\\A.TXT", DCPY_EXISTING), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(Read(D("kept.txt")), "kept");
  EXPECT_EQ(Read(D("locked.txt")), "locked");
  EXPECT_EQ(Read(C("a.txt")), "a");
}

TEST_F(CopyTest, ACopyThatFailsMidwayLeavesTheOldTargetAndNoTemporaryFile) {
  Write(C("big.bin"), std::string(3u << 20, 'n'));
  Write(D("big.bin"), "the old target");
  dos::SetCopyBlockHookForTests([](unsigned long long copied) -> APIRET {
    return copied >= (1u << 20) ? ERROR_DISK_FULL : NO_ERROR;
  });
  EXPECT_EQ(DosCopy("BIG.BIN", "D:\\BIG.BIN", DCPY_EXISTING), ERROR_DISK_FULL);
  EXPECT_EQ(Read(D("big.bin")), "the old target");
  EXPECT_EQ(HostNames(D()), (std::vector<std::string>{"big.bin"}));
}

// The copying thread of the kill test and what it shares with the test.
struct KillProbe {
  std::mutex mutex;
  std::condition_variable changed;
  bool copying = false;
  bool killed = false;
  std::atomic<bool> returned{false};
};
KillProbe* g_kill;

void CopyOnWorker(ULONG) {
  DosCopy("C:\\HUGE.BIN", "D:\\HUGE.BIN", DCPY_EXISTING);
  g_kill->returned = true;
}

TEST_F(CopyTest, AKilledThreadStopsItsCopyWithinABlockAndRemovesTheTemporaryFile) {
  KillProbe probe;
  g_kill = &probe;
  Write(C("huge.bin"), std::string(16u << 20, 'h'));
  Write(D("huge.bin"), "untouched");
  dos::SetCopyBlockHookForTests([](unsigned long long) -> APIRET {
    std::unique_lock lock(g_kill->mutex);
    g_kill->copying = true;
    g_kill->changed.notify_all();
    g_kill->changed.wait(lock, [] { return g_kill->killed; });
    return NO_ERROR;
  });
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, CopyOnWorker, 0, CREATE_READY, 4096), NO_ERROR);
  {
    std::unique_lock lock(probe.mutex);
    ASSERT_TRUE(
        probe.changed.wait_for(lock, std::chrono::seconds(20), [&] { return probe.copying; }));
  }
  ASSERT_EQ(DosKillThread(tid), NO_ERROR);
  {
    std::lock_guard lock(probe.mutex);
    probe.killed = true;
  }
  probe.changed.notify_all();
  ASSERT_TRUE(dos::WaitForThreadEnd(tid, 20000)) << "the killed copy went on";
  EXPECT_FALSE(probe.returned) << "DosCopy returned to a killed thread";
  EXPECT_EQ(Read(D("huge.bin")), "untouched");
  EXPECT_EQ(HostNames(D()), (std::vector<std::string>{"huge.bin"}))
      << "a temporary file stayed";
}

// While a new file is being copied, nothing of it has a name in the target folder, so a
// copy killed at that moment (kill -9) leaves nothing behind.
TEST_F(CopyTest, ACopyInProgressHasNoNameInTheTargetFolder) {
  int probe = open(D().c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (probe < 0) GTEST_SKIP() << "the file system of the test folder has no anonymous files";
  close(probe);
  Write(C("big.bin"), std::string(3u << 20, 'b'));
  std::vector<std::string> seen;
  const fs::path target = D();
  dos::SetCopyBlockHookForTests([&](unsigned long long) -> APIRET {
    for (const auto& name : HostNames(target)) seen.push_back(name);
    return NO_ERROR;
  });
  ASSERT_EQ(DosCopy("BIG.BIN", "D:\\BIG.BIN", DCPY_EXISTING), NO_ERROR);
  EXPECT_TRUE(seen.empty()) << "a half-made copy had a name in the folder: " << seen.front();
  EXPECT_EQ(Read(D("big.bin")), std::string(3u << 20, 'b'));
}

// A hidden temporary file or folder left by a copy whose process was killed is never
// listed and is removed the next time a copy writes into its folder; one of a running
// process stays.
TEST_F(CopyTest, LeftoverTemporaryFilesAreHiddenAndRemovedOnceTheirProcessIsGone) {
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string dead = ".kestrand-copy-" + std::to_string(gone) + "-0-0badf00d";
  const std::string alive = ".kestrand-copy-" + std::to_string(getppid()) + "-0-0badf00d";
  Write(D(dead), "221 MB of a killed copy");
  // A folder it was building before it took its place.
  const std::string deadFolder = ".kestrand-copy-" + std::to_string(gone) + "-1-0badf00d";
  Write(D(deadFolder + "/A.TXT"), "a file copied in");
  Write(D(alive), "a copy still running elsewhere");
  Write(D("kept.txt"), "kept");
  EXPECT_EQ(SearchNames("D:\\*.*"), std::vector<std::string>{"kept.txt"})
      << "a temporary file was listed";
  Write(C("new.txt"), "new");
  ASSERT_EQ(DosCopy("NEW.TXT", "D:\\NEW.TXT", DCPY_EXISTING), NO_ERROR);
  EXPECT_EQ(HostNames(D()), (std::vector<std::string>{alive, "kept.txt", "new.txt"}))
      << "the leftover of a killed copy stayed, or a running copy's file went";
}

TEST_F(CopyTest, ASparseFileStaysSparse) {
  { std::ofstream out(C("disk.img"), std::ios::binary); }
  ASSERT_EQ(truncate(C("disk.img").c_str(), 1LL << 30), 0);
  int fd = open(C("disk.img").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, "middle", 6, 512LL << 20), 6);
  ASSERT_EQ(pwrite(fd, "end", 3, (1LL << 30) - 3), 3);
  close(fd);
  ASSERT_EQ(DosCopy("DISK.IMG", "D:\\DISK.IMG", DCPY_EXISTING), NO_ERROR);
  struct stat st {};
  ASSERT_EQ(stat(D("disk.img").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 1LL << 30);
  EXPECT_LT(st.st_blocks * 512, 4LL << 20) << "the copy of a sparse file filled its holes";
  fd = open(D("disk.img").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  char middle[7] = {};
  char end[4] = {};
  char hole[6] = {1};
  EXPECT_EQ(pread(fd, middle, 6, 512LL << 20), 6);
  EXPECT_EQ(pread(fd, end, 3, (1LL << 30) - 3), 3);
  EXPECT_EQ(pread(fd, hole, 6, 1LL << 20), 6);
  close(fd);
  EXPECT_STREQ(middle, "middle");
  EXPECT_STREQ(end, "end");
  EXPECT_EQ(std::string(hole, 6), std::string(6, '\0'));
}

// An I/O error while reading the source is a read fault (30), not "drive not ready".
TEST_F(CopyTest, AnIoErrorOnReadIsAReadFault) {
  setenv("KESTRAND_DRIVES", ("C=/proc/self;D=" + D().string()).c_str(), 1);
  dos::ReloadDriveMapForTests();
  // Reading a process's memory from offset 0 fails with EIO: nothing is mapped there.
  EXPECT_EQ(DosCopy("C:\\MEM", "D:\\MEM.BIN", DCPY_EXISTING), ERROR_READ_FAULT);
  EXPECT_TRUE(HostNames(D()).empty()) << "a failed copy left a file";
}

// A verified copy is read back before it takes its place: one that the disk no longer
// holds as it was written is a read fault, and neither a new file nor a changed old
// target appears; copies that are right are not refused, whatever their length.
TEST_F(CopyTest, AVerifiedCopyThatDiffersFromItsSourceFailsAndLinksNothing) {
  std::string data(9u << 20 | 5, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 4096);
  Write(C("good.bin"), data);
  Write(C("empty.txt"), "");
  Write(C("bad.bin"), data);
  Write(D("old.bin"), "the old target");
  ASSERT_EQ(DosSetVerify(TRUE), NO_ERROR);
  BOOL verifying = FALSE;
  ASSERT_EQ(DosQueryVerify(&verifying), NO_ERROR);
  EXPECT_EQ(verifying, TRUE);
  for (const char* name : {"GOOD.BIN", "EMPTY.TXT"}) {
    const std::string source = std::string("C:\\") + name;
    const std::string target = std::string("D:\\") + name;
    EXPECT_EQ(DosCopy(source.c_str(), target.c_str(), DCPY_EXISTING), NO_ERROR)
        << "a right copy of " << name << " was refused";
  }
  EXPECT_TRUE(Read(D("good.bin")) == data) << "the verified copy differs from its source";

  // One byte of the copy changes on its way to the disk.
  dos::SetCopyWrittenHookForTests([](int copy) {
    const char changed = 'X';
    ASSERT_EQ(pwrite(copy, &changed, 1, 5000), 1);
  });
  EXPECT_EQ(DosCopy("C:\\BAD.BIN", "D:\\BAD.BIN", DCPY_EXISTING), ERROR_READ_FAULT);
  EXPECT_EQ(DosCopy("C:\\BAD.BIN", "D:\\OLD.BIN", DCPY_EXISTING), ERROR_READ_FAULT);
  auto folder = dos::TargetFolder::Open("D:\\");
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(dos::CopyInto("C:\\BAD.BIN", folder.get()), ERROR_READ_FAULT);
  EXPECT_EQ(Read(D("old.bin")), "the old target") << "a copy that differs replaced the target";
  EXPECT_EQ(HostNames(D()), (std::vector<std::string>{"empty.txt", "good.bin", "old.bin"}))
      << "a copy that differs was put in place, or left a file";
}

// A copy into a walk's target folder has its source's permission bits, whether the new
// file takes them when it is made or a default ACL of the folder would give it others.
TEST_F(CopyTest, ACopyIntoAFolderHasItsSourcesPermissions) {
  // A default ACL of user rwx, group r-x, other none: a file made there asking for 0644
  // would get 0640.
  struct AclEntry {
    uint16_t tag, perm;
    uint32_t id;
  };
  struct {
    uint32_t version = 2;
    AclEntry entries[3] = {{0x01, 7, ~0u}, {0x04, 5, ~0u}, {0x20, 0, ~0u}};
  } acl;
  const mode_t modes[] = {0644, 0664, 0600, 0755, 0444, 0640, 0604};
  for (bool aclFolder : {false, true}) {
    fs::remove_all(D());
    fs::create_directories(D());
    if (aclFolder &&
        setxattr(D().c_str(), "system.posix_acl_default", &acl, sizeof acl, 0) != 0) {
      ADD_FAILURE() << "the test folder takes no default ACL: " << std::strerror(errno);
      continue;
    }
    auto folder = dos::TargetFolder::Open("D:\\");
    ASSERT_NE(folder, nullptr);
    for (mode_t mode : modes) {
      SCOPED_TRACE(testing::Message() << std::oct << mode << (aclFolder ? " with ACL" : ""));
      const std::string name = "m" + std::to_string(mode) + ".txt";
      Write(C(name), "data");
      ASSERT_EQ(chmod(C(name).c_str(), mode), 0);
      std::string program = name;
      for (char& c : program)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      ASSERT_EQ(dos::CopyInto(("C:\\" + program).c_str(), folder.get()), NO_ERROR);
      struct stat st {};
      ASSERT_EQ(stat(D(name).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, mode) << "the copy got other permissions than its source";
    }
  }
}

// A walk's target folder is listed once; an entry made there from outside after that is
// still looked at before the copy takes its name: replaced when a copy may replace it,
// else kept with the copy refused.
TEST_F(CopyTest, AnEntryMadeInTheTargetAfterItWasListedIsLookedAtBeforeItIsReplaced) {
  struct Case {
    const char* made;  // what appears at D:\A.TXT while the copy runs
    APIRET expected;
    const char* content;  // D:\A.TXT afterwards ("" for the folder)
  };
  const Case cases[] = {
      {"a writable file", NO_ERROR, "new"},
      {"a read-only file", ERROR_ACCESS_DENIED, "made"},
      {"a folder", ERROR_ACCESS_DENIED, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.made);
    fs::remove_all(D());
    fs::create_directories(D());
    Write(C("a.txt"), "new");
    auto folder = dos::TargetFolder::Open("D:\\");
    ASSERT_NE(folder, nullptr);
    const std::string made = c.made;
    const fs::path target = D("a.txt");
    dos::SetCopyBlockHookForTests([&](unsigned long long) -> APIRET {
      if (fs::exists(target)) return NO_ERROR;
      if (made == "a folder") {
        fs::create_directory(target);
      } else {
        Write(target, "made");
        if (made == "a read-only file") chmod(target.c_str(), 0444);
      }
      return NO_ERROR;
    });
    EXPECT_EQ(dos::CopyInto("C:\\A.TXT", folder.get()), c.expected);
    dos::SetCopyBlockHookForTests(nullptr);
    if (*c.content != '\0') {
      EXPECT_EQ(Read(target), c.content);
    }
    EXPECT_EQ(fs::is_directory(target), made == "a folder");
    EXPECT_EQ(HostNames(D()), std::vector<std::string>{"a.txt"}) << "a temporary file stayed";
  }
}

// A file that a walk's listing showed as plain and that has become a pipe since is
// refused; the copy does not wait for a writer that never comes.
TEST_F(CopyTest, AListedFileThatBecameAPipeIsRefusedWithoutWaiting) {
  Write(C("data.txt"), "data");
  auto folder = dos::TargetFolder::Open("D:\\");
  ASSERT_NE(folder, nullptr);
  dos::ScopedSearchDetail detail(dos::SearchDetail::kKind);
  HDIR search = HDIR_CREATE;
  FILEFINDBUF3 record;
  ULONG count = 1;
  ASSERT_EQ(DosFindFirst("C:\\DATA.TXT", &search, FILE_DIRECTORY | FILE_HIDDEN | FILE_SYSTEM,
                         &record, sizeof record, &count, FIL_STANDARD),
            NO_ERROR);
  fs::remove(C("data.txt"));
  ASSERT_EQ(mkfifo(C("data.txt").c_str(), 0644), 0);
  EXPECT_EQ(dos::CopyFoundEntry(search, folder.get()), ERROR_ACCESS_DENIED);
  DosFindClose(search);
  EXPECT_TRUE(HostNames(D()).empty()) << "the refused copy left a file";
}

}  // namespace

namespace {

// A POSIX ACL as the host stores it in system.posix_acl_access and _default.
struct AclEntry {
  uint16_t tag, perm;
  uint32_t id;
};
struct Acl {
  uint32_t version = 2;
  AclEntry entries[5];
};
// Owner rwx, user 4242 r, group r, mask r, others nothing.
const Acl kNamedUserAcl = {
    2, {{0x01, 7, ~0u}, {0x02, 4, 4242}, {0x04, 4, ~0u}, {0x10, 4, ~0u}, {0x20, 0, ~0u}}};

std::string Xattr(const fs::path& path, const char* name) {
  char value[256];
  ssize_t length = lgetxattr(path.c_str(), name, value, sizeof value);
  return length < 0 ? "(none)" : std::string(value, static_cast<size_t>(length));
}

const char* const kCopiedXattrs[] = {"user.comment", "user.xdg.origin.url",
                                     "system.posix_acl_access"};

// Gives a source a comment, an origin and an ACL with a named user, as a user's
// download might have; false when the test folder's file system takes none.
bool DecorateSource(const fs::path& path) {
  return setxattr(path.c_str(), "user.comment", "draft", 5, 0) == 0 &&
         setxattr(path.c_str(), "user.xdg.origin.url", "https://example.org/a", 21, 0) == 0 &&
         setxattr(path.c_str(), "system.posix_acl_access", &kNamedUserAcl, 4 + 5 * 8, 0) == 0;
}

}  // namespace

// Each way a copy is made keeps the user extended attributes and the ACL, as cp -a does.
TEST_F(CopyTest, CopiesKeepUserExtendedAttributesAndAcls) {
  struct Case {
    const char* what;
    std::function<APIRET()> copy;
    const char* copied;  // on D:
  };
  std::unique_ptr<dos::TargetFolder> folder;
  const Case cases[] = {
      {"DosCopy", [] { return DosCopy("A.TXT", "D:\\A.TXT", DCPY_EXISTING); }, "a.txt"},
      {"into a walk's target folder",
       [&folder] {
         folder = dos::TargetFolder::Open("D:\\");
         return folder ? dos::CopyInto("C:\\B.TXT", folder.get()) : ERROR_PATH_NOT_FOUND;
       },
       "b.txt"},
      {"a folder rebuilt by a walk",
       [] { return dos::MakeFolderLike("C:\\SUB", "D:\\", "SUB").error(); }, "Sub"},
  };
  Write(C("a.txt"), "a");
  Write(C("b.txt"), "b");
  fs::create_directories(C("Sub"));
  for (const char* name : {"a.txt", "b.txt", "Sub"}) {
    if (!DecorateSource(C(name))) GTEST_SKIP() << "the test folder keeps no ACLs: " << name;
  }
  for (const Case& c : cases) {
    ASSERT_EQ(c.copy(), NO_ERROR) << c.what;
    for (const char* name : kCopiedXattrs) {
      EXPECT_EQ(Xattr(D(c.copied), name), Xattr(C(c.copied), name))
          << c.what << ": the copy lost " << name;
    }
  }
  EXPECT_EQ(dos::TakeCopyLosses(), 0u) << "a target that holds everything lost nothing";
}

// Setuid, setgid and a folder's sticky bit stay only where the copy keeps the source's
// owner and group: an unprivileged user's copy of root's setuid program is no setuid
// program of that user.
TEST_F(CopyTest, SpecialModeBitsStayOnlyWithTheOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to own the sources and to become nobody";
  struct Case {
    const char* what;
    const char* name;  // a folder when it ends in '/'
    mode_t mode;
    uid_t owner;
    gid_t group;
    bool asNobody;  // copied by uid and gid 65534
    mode_t copied;  // a folder's copy also gets the owner's rwx
  };
  const Case cases[] = {
      {"root's setuid program copied by nobody", "su.bin", 04755, 0, 0, true, 0755},
      {"root's setgid program copied by nobody", "sg.bin", 02755, 0, 0, true, 0755},
      {"nobody's own setgid program copied by nobody", "own.bin", 02750, 65534, 65534, true,
       02750},
      {"root's setuid program copied by root", "rsu.bin", 04755, 0, 0, false, 04755},
      {"nobody's setuid program copied by root keeps its owner", "nsu.bin", 04711, 65534, 65534,
       false, 04711},
      {"root's sticky folder copied by nobody", "Tmp/", 01777, 0, 0, true, 0777},
      {"root's sticky folder copied by root", "RTmp/", 01775, 0, 0, false, 01775},
  };
  // nobody may reach both drives and write to D:.
  chmod(root_.c_str(), 0755);
  chmod(C().c_str(), 0755);
  chmod(D().c_str(), 0777);
  for (const Case& c : cases) {
    const std::string name(c.name);
    const bool isFolder = name.back() == '/';
    const std::string host = isFolder ? name.substr(0, name.size() - 1) : name;
    if (isFolder) {
      fs::create_directories(C(host));
    } else {
      Write(C(host), "#!/bin/sh\n");
    }
    ASSERT_EQ(chown(C(host).c_str(), c.owner, c.group), 0) << c.what;
    ASSERT_EQ(chmod(C(host).c_str(), c.mode), 0) << c.what;
    std::string program = host;
    for (char& ch : program)
      ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    auto copy = [&]() -> int {
      if (isFolder)
        return static_cast<int>(
            dos::MakeFolderLike(("C:\\" + program).c_str(), "D:\\", program).error());
      return static_cast<int>(DosCopy(program.c_str(), ("D:\\" + program).c_str(), 0));
    };
    ASSERT_EQ(c.asNobody ? AsUnprivileged(copy) : copy(), 0) << c.what;
    struct stat st {};
    ASSERT_EQ(lstat(D(host).c_str(), &st), 0) << c.what;
    EXPECT_EQ(st.st_mode & 07777, c.copied)
        << c.what << std::oct << ": the copy is " << (st.st_mode & 07777);
    EXPECT_EQ(st.st_uid, c.asNobody ? 65534u : c.owner) << c.what;
  }
}

// A target drive whose file system keeps no extended attributes still takes the copies;
// what they could not keep is noted for the operation to tell once.
TEST_F(CopyTest, ATargetWithoutExtendedAttributesTakesTheCopyAndNotesTheLoss) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a file system without attributes";
  struct Case {
    const char* what;
    const char* stored;   // user.DOSATTRIB of the source, or nullptr
    const char* comment;  // user.comment of the source, or nullptr
    unsigned losses;
  };
  const Case cases[] = {
      {"plain file", nullptr, nullptr, 0},
      {"archive alone is what the copy shows anyway", "0x20", nullptr, 0},
      {"a hidden file", "0x22", nullptr, dos::kLostStoredAttributes},
      {"a system file", "0x4", nullptr, dos::kLostStoredAttributes},
      {"a comment", nullptr, "note", dos::kLostExtendedAttributes},
      {"both", "0x2", "note", dos::kLostStoredAttributes | dos::kLostExtendedAttributes},
  };
  int status = InChildProcess([&]() -> int {
    // Only this child sees the mount: nothing is left behind, whatever happens.
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("none", D().c_str(), "ramfs", 0, nullptr) != 0) {
      return 90;
    }
    int failures = 0;
    int row = 0;
    for (const Case& c : cases) {
      const std::string name = "f" + std::to_string(row++) + ".txt";
      Write(C(name), c.what);
      if (c.stored) setxattr(C(name).c_str(), "user.DOSATTRIB", c.stored, strlen(c.stored), 0);
      if (c.comment) setxattr(C(name).c_str(), "user.comment", c.comment, strlen(c.comment), 0);
      dos::TakeCopyLosses();
      std::string program = name;
      for (char& ch : program)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      APIRET rc = DosCopy(program.c_str(), ("D:\\" + program).c_str(), 0);
      unsigned losses = dos::TakeCopyLosses();
      EXPECT_EQ(rc, NO_ERROR) << c.what << ": the copy failed";
      EXPECT_EQ(Read(D(name)), c.what) << c.what;
      EXPECT_EQ(losses, c.losses) << c.what;
      failures += (rc != NO_ERROR || losses != c.losses || Read(D(name)) != c.what) ? 1 : 0;
    }
    return failures;
  });
  EXPECT_EQ(status, 0) << (status == 90 ? "no mount namespace or ramfs here" : "rows failed");
}
