// SPDX-License-Identifier: GPL-3.0-or-later
// tests/dos/drives_test.cpp: the drive map, the current drive and current directories.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "drive_fixture.h"
#include "platform/dos/host_paths.h"
#include "platform/dos/test_hooks.h"
#include "support/case_name.h"

namespace {

// Checks how host folders appear as lettered drives, by setting KESTRAND_DRIVES, reloading the map
// and asking through the Dos calls. CurrentDir and CurrentDisk turn those queries into plain
// values; CurrentDir folds a failure into the text "rc N", so one string comparison covers both
// outcomes. Drives are numbered from 1 for A:, with 0 meaning the current one, while the logical
// map uses bit 0 for A:. A test that changes the variable must reload the map before it queries.
std::string CurrentDir(ULONG drive = 0) {
  BYTE buffer[80];
  ULONG size = sizeof buffer;
  APIRET rc = DosQueryCurrentDir(drive, buffer, &size);
  return rc == NO_ERROR ? std::string(reinterpret_cast<char*>(buffer))
                        : "rc " + std::to_string(rc);
}

ULONG CurrentDisk() {
  ULONG disk = 0, logical = 0;
  EXPECT_EQ(DosQueryCurrentDisk(&disk, &logical), NO_ERROR);
  return disk;
}

using DrivesTest = DriveFixture;

TEST_F(DrivesTest, MapHasTheConfiguredLettersAndStartsInTheHostCwd) {
  ULONG disk = 0, logical = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&disk, &logical), NO_ERROR);
  // C: is the third letter, so its number is 3 while its bit in the map is 2.
  EXPECT_EQ(disk, 3u);
  EXPECT_EQ(logical, (1u << 2) | (1u << 3) | (1u << 4)) << "drives C:, D: and E:";
  EXPECT_EQ(CurrentDir(), "");
}

TEST_F(DrivesTest, InitialDirectoryIsTheCwdOnTheDriveWithTheLongestRoot) {
  fs::create_directories(C("Work/Deep"));
  // The two roots are nested, so the cwd c/Work/Deep lies under both. W: must win, leaving only
  // "Deep" as the directory below its root; C: would have given "Work\Deep".
  std::string drives = "C=" + C().string() + ";W=" + C("Work").string();
  setenv("KESTRAND_DRIVES", drives.c_str(), 1);
  fs::current_path(C("Work/Deep"));
  dos::ReloadDriveMapForTests();
  EXPECT_EQ(CurrentDisk(), 23u) << "W: holds the cwd more closely than C:";
  EXPECT_EQ(CurrentDir(), "Deep");

  fs::current_path("/");
  dos::ReloadDriveMapForTests();
  EXPECT_EQ(CurrentDisk(), 3u) << "a cwd on no drive starts on the first drive";
  EXPECT_EQ(CurrentDir(), "");
}

TEST_F(DrivesTest, MalformedEntriesAreSkippedAndAnEmptyMapFallsBackToHomeAndRoot) {
  // The first entry has no equals sign and the second has a relative folder, so neither may set a
  // bit. Q is the seventeenth letter, hence bit 16.
  std::string drives = "nonsense;D=relative/path;Q=" + D().string();
  setenv("KESTRAND_DRIVES", drives.c_str(), 1);
  dos::ReloadDriveMapForTests();
  ULONG disk = 0, logical = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&disk, &logical), NO_ERROR);
  EXPECT_EQ(logical, 1u << 16) << "only Q: is well formed";

  setenv("KESTRAND_DRIVES", "", 1);
  dos::ReloadDriveMapForTests();
  ASSERT_EQ(DosQueryCurrentDisk(&disk, &logical), NO_ERROR);
  EXPECT_EQ(logical & (1u << 25), 1u << 25) << "Z: is the host root by default";
  // The default C: depends on the environment of the test run: bit 2 is expected only if HOME is
  // set, and must be clear otherwise.
  EXPECT_EQ(logical & (1u << 2), std::getenv("HOME") ? 1u << 2 : 0u);
}

// One cd command with the directories expected on both drives afterwards, so that a change leaking
// to the other drive shows up. The paths are resolved from C:\Alpha, where the test body starts.
struct ChangeCase {
  const char* what;
  const char* path;
  APIRET rc;
  const char* cDir;  // C:'s current directory afterwards
  const char* dDir;  // D:'s
};

// googletest finds this by argument lookup and prints the case's description in place of the raw
// bytes of the struct.
void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.what; }

class ChangeDirTest : public DriveFixture, public testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeDirTest, ChangesOnlyTheNamedDrivesDirectory) {
  fs::create_directories(C("Alpha/Beta"));
  fs::create_directories(D("Other"));
  Write(C("Alpha/file.txt"));
  // Starting one level down lets ".." succeed while "..\.." would pass the root. A refused case
  // must leave "Alpha" in place, spelled as on the host although it was entered as "ALPHA".
  ASSERT_EQ(DosSetCurrentDir("ALPHA"), NO_ERROR);
  const auto& c = GetParam();
  EXPECT_EQ(DosSetCurrentDir(c.path), c.rc) << "cd " << c.path << " (" << c.what << ")";
  EXPECT_EQ(CurrentDir(3), c.cDir) << "cd " << c.path << " (" << c.what << ")";
  EXPECT_EQ(CurrentDir(4), c.dDir) << "cd " << c.path << " (" << c.what << ")";
  EXPECT_EQ(CurrentDisk(), 3u) << "changing directory must not change the drive";
}

INSTANTIATE_TEST_SUITE_P(
    All, ChangeDirTest,
    testing::Values(
        ChangeCase{"a sub folder named in another case", "beta", NO_ERROR, "Alpha\\Beta", ""},
        ChangeCase{"dot dot goes to the parent", "..", NO_ERROR, "", ""},
        ChangeCase{"a backslash goes to the root", "\\", NO_ERROR, "", ""},
        ChangeCase{"dot and dot dot inside a path", ".\\BETA\\..", NO_ERROR, "Alpha", ""},
        ChangeCase{"a full path on the current drive", "C:\\alpha\\beta", NO_ERROR,
                   "Alpha\\Beta", ""},
        ChangeCase{"a full path on another drive changes that drive only", "D:\\OTHER",
                   NO_ERROR, "Alpha", "Other"},
        ChangeCase{"a relative path on another drive", "D:other", NO_ERROR, "Alpha", "Other"},
        ChangeCase{"above the root is refused", "..\\..", ERROR_PATH_NOT_FOUND, "Alpha", ""},
        ChangeCase{"a missing folder is refused", "missing", ERROR_PATH_NOT_FOUND, "Alpha", ""},
        ChangeCase{"a file is no folder", "file.txt", ERROR_PATH_NOT_FOUND, "Alpha", ""},
        ChangeCase{"a drive outside the map", "K:\\", ERROR_INVALID_DRIVE, "Alpha", ""},
        ChangeCase{"a drive whose folder is gone is not ready", "E:\\", ERROR_NOT_READY,
                   "Alpha", ""}),
    case_name::ByWhat());

TEST_F(DrivesTest, LongDirectoryOverflowsTheBufferAndSaysHowMuchIsNeeded) {
  // Ten names of 8 characters and nine backslashes make 89 characters, 90 with the closing NUL:
  // too long for the 80-byte buffer, but within the 128-byte one.
  std::string deep =
      "LEVEL001\\LEVEL002\\LEVEL003\\LEVEL004\\LEVEL005\\LEVEL006\\LEVEL007\\"
      "LEVEL008\\LEVEL009\\LEVEL010";
  fs::create_directories(
      C("LEVEL001/LEVEL002/LEVEL003/LEVEL004/LEVEL005/LEVEL006/LEVEL007/"
        "LEVEL008/LEVEL009/LEVEL010"));
  ASSERT_EQ(DosSetCurrentDir(deep.c_str()), NO_ERROR);
  BYTE buffer[80];
  ULONG size = sizeof buffer;
  EXPECT_EQ(DosQueryCurrentDir(0, buffer, &size), ERROR_BUFFER_OVERFLOW);
  // On overflow the size comes back as the length needed, NUL included, so a caller can retry with
  // a buffer of that size.
  EXPECT_EQ(size, deep.size() + 1);
  BYTE large[128];
  size = sizeof large;
  ASSERT_EQ(DosQueryCurrentDir(0, large, &size), NO_ERROR);
  EXPECT_EQ(reinterpret_cast<char*>(large), deep);
}

TEST_F(DrivesTest, DefaultDiskAcceptsMappedDrivesOnly) {
  EXPECT_EQ(DosSetDefaultDisk(4), NO_ERROR);
  EXPECT_EQ(CurrentDisk(), 4u);
  EXPECT_EQ(dos::CurrentHostDirectory(), (root_ / "d").string());
  // 11 is K:, which the map lacks, and 0 is no drive number here, although DosQueryCurrentDir
  // takes it as the current drive. Both refusals must leave D: selected.
  EXPECT_EQ(DosSetDefaultDisk(11), ERROR_INVALID_DRIVE);
  EXPECT_EQ(DosSetDefaultDisk(0), ERROR_INVALID_DRIVE);
  EXPECT_EQ(CurrentDisk(), 4u);
  EXPECT_EQ(DosSetDefaultDisk(5), NO_ERROR) << "a drive without a medium can be chosen";
  EXPECT_EQ(CurrentDir(), "rc " + std::to_string(ERROR_NOT_READY));
}

TEST_F(DrivesTest, HostPathsAndProgramNamesMapBothWays) {
  fs::create_directories(C("Projects/Long folder name"));
  ASSERT_EQ(dos::ExistingHostPath("c:\\projects").value_or(""), C("Projects").string());
  auto program = dos::ProgramNameOf(C("Projects/Long folder name").string());
  ASSERT_TRUE(program.has_value());
  // Only the 12 characters up to the second backslash are fixed. How the long folder name is
  // spelled stays open, and the check below only requires that it leads back to the same host
  // folder.
  EXPECT_EQ(program->substr(0, 12), "C:\\Projects\\");
  EXPECT_EQ(dos::ExistingHostPath(*program).value_or(""),
            C("Projects/Long folder name").string());
  // The last part need not exist and keeps its typed spelling, while the folder before it is
  // matched without regard to case and must be there.
  EXPECT_EQ(dos::HostPathFor("C:\\PROJECTS\\new.txt").value_or(""),
            C("Projects/new.txt").string());
  EXPECT_FALSE(dos::HostPathFor("C:\\nowhere\\new.txt").has_value());
  EXPECT_FALSE(dos::ProgramNameOf((root_ / "elsewhere").string()).has_value());
}

}  // namespace
