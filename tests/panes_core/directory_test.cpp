// SPDX-License-Identifier: GPL-3.0-or-later
// tests/panes_core/directory_test.cpp: reading the current directory into a line table
// and the five sort orders.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>

#include "drive_fixture.h"
#include "panes/panes.h"
#include "res/kestrand.h"
#include "shown_boxes.h"

namespace {

// Builds small folders on a fixture drive, reads them through ReadDirectory and checks the lines
// that come out. A test creates its files, dates them where the order depends on it, makes the
// folder current and sets the sort mode before it calls Read, which reads whatever directory is
// current at that moment. Boxes raised by the reader go through RecordBox into the process-wide
// ShownBoxes list, which SetUp empties. Names and RealNames turn the table into strings, so that
// expected orders can be written as plain lists.
void SetModified(const fs::path& path, int year, int month, int day) {
  struct tm local {};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = 12;
  local.tm_isdst = -1;
  timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

class DirectoryTest : public DriveFixture {
 protected:
  void SetUp() override {
    DriveFixture::SetUp();
    ShownBoxes().clear();
    table_ = std::make_unique<LINETABLE>();
  }

  // Reads the current directory as a pane does, in the sort order of sortMode_.
  void Read() {
    const DIRREAD read = {g_searchPattern, g_searchAttributes, sortMode_, RecordBox};
    ReadDirectory(table_.get(), &read);
  }

  // C:\WORK: two folders, three files of 10, 9 and 100 bytes, dates spread over the
  // turn of the century; the folder itself (the parent line's entry is C:\) from 1999.
  void MakeWork() {
    fs::create_directories(C("WORK/$SYS"));
    fs::create_directories(C("WORK/ALPHA"));
    Write(C("WORK/a10.dat"), std::string(10, 'a'));
    Write(C("WORK/b9.txt"), std::string(9, 'b'));
    Write(C("WORK/c100"), std::string(100, 'c'));
    // Dates are set last, because creating an entry changes the modification time of the folder
    // that holds it: the root's date would be lost if WORK were made after it.
    SetModified(C("WORK/$SYS"), 2001, 6, 1);
    SetModified(C("WORK/ALPHA"), 1998, 6, 1);
    SetModified(C("WORK/a10.dat"), 1985, 6, 1);
    SetModified(C("WORK/b9.txt"), 2005, 6, 1);
    SetModified(C("WORK/c100"), 1999, 6, 1);
    SetModified(C(), 1999, 6, 1);
    ASSERT_EQ(DosSetCurrentDir("WORK"), NO_ERROR);
  }

  // C:\HOME: folders and files with long names, capitals, accents and other scripts, shown
  // under aliases among plain ones.
  void MakeHome() {
    fs::create_directories(C("HOME"));
    for (const char* dir : {"Tax 2024", "Tax 2023", "TAX", "Zeta folder", "ALPHA"}) {
      fs::create_directories(C(std::string("HOME/") + dir));
    }
    for (const char* file :
         {"IMG_2024 0630 \xC3\x89t\xC3\xA9.jpg", "IMG_2024 0601 \xC3\x89t\xC3\xA9.jpg",
          "img_0700.jpg", "IMG_2024 0615 \xC3\x89t\xC3\xA9.jpg", "Budget 2024 (final) v2.xlsx",
          "budget.xls", "\xE6\x8A\xA5\xE5\x91\x8A.txt", "a.txt", "\xC3\x89t\xC3\xA9 2024.txt",
          "\xC3\xA9t\xC3\xA9 2023.txt"}) {
      Write(C(std::string("HOME/") + file));
    }
    ASSERT_EQ(DosSetCurrentDir("HOME"), NO_ERROR);
  }

  // Thirteen bytes hold eight characters, a dot, three more and the terminator. Folder names come
  // back in capitals, file names in small letters.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (ULONG i = 0; i < table_->count; ++i) {
      char name[13];
      LineName(table_->lines[i], name);
      names.push_back(name);
    }
    return names;
  }

  std::unique_ptr<LINETABLE> table_;
  ULONG sortMode_ = IDM_SORTEXT;
};

struct SortCase {
  ULONG mode;
  std::vector<std::string> names;
};

class SortTest : public DirectoryTest, public testing::WithParamInterface<SortCase> {};

TEST_P(SortTest, OrdersTheLinesAsTheModeSays) {
  MakeWork();
  sortMode_ = GetParam().mode;
  Read();
  EXPECT_EQ(Names(), GetParam().names) << "sort mode " << GetParam().mode;
  EXPECT_EQ(table_->count, 6u);
  EXPECT_TRUE(ShownBoxes().empty());
  // The columns are back in their places after the sort.
  for (ULONG i = 0; i < table_->count; ++i) {
    // A line has a kind letter and twelve name columns before the first bar at 13. The date starts
    // at 24 with a dash at 26, the time at 33 with its colon at 35.
    const char* line = table_->lines[i];
    EXPECT_EQ(line[13], '\xB3') << line;
    EXPECT_EQ(line[26], '-') << line;
    EXPECT_EQ(line[35], ':') << line;
    EXPECT_EQ(std::strlen(line), size_t{LINE_LENGTH}) << line;
  }
}

// Folders come before files in these four modes. In 235, $SYS precedes the parent line because $
// (0x24) is below the dot (0x2E). In 236, c100 has no extension and leads the files. In 237, the
// sizes go 9, 10, 100. In 238, the folders run 1998, 1999, 2001 and the files 1985, 1999, 2005.
INSTANTIATE_TEST_SUITE_P(
    All, SortTest,
    testing::Values(SortCase{235, {"$SYS", "..", "ALPHA", "a10.dat", "b9.txt", "c100"}},
                    SortCase{236, {"$SYS", "..", "ALPHA", "c100", "a10.dat", "b9.txt"}},
                    SortCase{237, {"..", "$SYS", "ALPHA", "b9.txt", "a10.dat", "c100"}},
                    SortCase{238, {"ALPHA", "..", "$SYS", "a10.dat", "c100", "b9.txt"}}));

// Entries under aliases sort by their real names among plain ones, folders first.
struct HostSortCase {
  ULONG mode;
  std::vector<std::string> names;  // the real name of each line, in order
};

// The real name of each line: its host name where it shows an alias, else its name.
std::vector<std::string> RealNames(const LINETABLE* table) {
  std::vector<std::string> names;
  for (ULONG i = 0; i < table->count; ++i) {
    PCSZ host = SlotHostName(table, table->lines[i]);
    char name[13];
    LineName(table->lines[i], name);
    // The text is copied, so the result stays valid when the table is read again. A null host name
    // means that the line already shows the real name.
    names.push_back(host != nullptr ? host : name);
  }
  return names;
}

class HostNameSortTest : public DirectoryTest,
                         public testing::WithParamInterface<HostSortCase> {};

TEST_P(HostNameSortTest, AliasesTakeTheirPlacesByTheirRealNames) {
  MakeHome();
  sortMode_ = GetParam().mode;
  Read();
  EXPECT_EQ(RealNames(table_.get()), GetParam().names);
  for (ULONG i = 0; i < table_->count; ++i) {
    EXPECT_EQ(std::strlen(table_->lines[i]), size_t{LINE_LENGTH}) << "columns moved";
  }
}

// Capitals do not count: img_0700 stands before IMG_2024, and the accented 2023 name before the
// 2024 one although its second byte, A9, is above 89. The part before the extension is compared on
// its own, so budget.xls precedes Budget 2024 (final) v2.xlsx; comparing whole names would put the
// space (0x20) before the dot (0x2E). Under IDM_SORTEXT the name decides among equal extensions.
INSTANTIATE_TEST_SUITE_P(
    NameAndExtension, HostNameSortTest,
    testing::Values(
        HostSortCase{
            IDM_SORTNAME,
            {"..", "ALPHA", "TAX", "Tax 2023", "Tax 2024", "Zeta folder", "a.txt", "budget.xls",
             "Budget 2024 (final) v2.xlsx", "img_0700.jpg",
             "IMG_2024 0601 \xC3\x89t\xC3\xA9.jpg", "IMG_2024 0615 \xC3\x89t\xC3\xA9.jpg",
             "IMG_2024 0630 \xC3\x89t\xC3\xA9.jpg", "\xC3\xA9t\xC3\xA9 2023.txt",
             "\xC3\x89t\xC3\xA9 2024.txt", "\xE6\x8A\xA5\xE5\x91\x8A.txt"}},
        HostSortCase{
            IDM_SORTEXT,
            {"..", "ALPHA", "TAX", "Tax 2023", "Tax 2024", "Zeta folder", "img_0700.jpg",
             "IMG_2024 0601 \xC3\x89t\xC3\xA9.jpg", "IMG_2024 0615 \xC3\x89t\xC3\xA9.jpg",
             "IMG_2024 0630 \xC3\x89t\xC3\xA9.jpg", "a.txt", "\xC3\xA9t\xC3\xA9 2023.txt",
             "\xC3\x89t\xC3\xA9 2024.txt", "\xE6\x8A\xA5\xE5\x91\x8A.txt", "budget.xls",
             "Budget 2024 (final) v2.xlsx"}}));

// A pane read that outlived its wait for a slow drive still sorts on its thread while the
// next read sorts on another: each gives the order it gives alone.
TEST_F(DirectoryTest, TwoReadsSortingAtOnceEachKeepTheirOwnOrder) {
  MakeHome();
  const ULONG modes[2] = {IDM_SORTNAME, IDM_SORTEXT};
  std::vector<std::string> alone[2];
  for (int i = 0; i < 2; ++i) {
    sortMode_ = modes[i];
    Read();
    alone[i] = RealNames(table_.get());
  }
  // If the two orders were equal, a mix-up between the threads could not be seen.
  ASSERT_NE(alone[0], alone[1]);
  // Plain integers suffice: a thread changes its own element, and the test reads them after both
  // joins.
  int wrong[2] = {0, 0};
  std::atomic<int> ready{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 2; ++i) {
    readers.emplace_back([&, i] {
      // With a table for each thread, a wrong order would point to state shared inside the reader.
      auto table = std::make_unique<LINETABLE>();
      const DIRREAD read = {g_searchPattern, g_searchAttributes, modes[i], RecordBox};
      // Both start together, so that their reads overlap from the first.
      ready.fetch_add(1);
      while (ready.load() < 2) std::this_thread::yield();
      for (int round = 0; round < 1000; ++round) {
        ReadDirectory(table.get(), &read);
        if (RealNames(table.get()) != alone[i]) ++wrong[i];
      }
    });
  }
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong[0], 0) << "reads by name out of 1000 that came out in another order";
  EXPECT_EQ(wrong[1], 0) << "reads by extension out of 1000 that came out in another order";
}

// The search gives the folder's own entry first. It is taken out of the expected list because the
// reader makes no line for it; the rest must keep its sequence.
TEST_F(DirectoryTest, UnsortedKeepsTheSearchOrderWithoutTheDirectorysOwnEntry) {
  MakeWork();
  std::vector<std::string> search = SearchNames("*.*");
  ASSERT_EQ(search.front(), ".");
  search.erase(search.begin());
  sortMode_ = 234;
  Read();
  EXPECT_EQ(Names(), search);
  EXPECT_TRUE(IsParentLine(table_->lines[0]));
}

TEST_F(DirectoryTest, TotalIsTheAllocatedSpaceOfAllLines) {
  MakeWork();
  Read();
  ULONGLONG expected = 0;
  for (const char* name : {"a10.dat", "b9.txt", "c100"}) {
    struct stat st {};
    ASSERT_EQ(stat(C(std::string("WORK/") + name).c_str(), &st), 0);
    // st_blocks counts units of 512 bytes whatever the block size of the file system, so this is
    // the space taken, not the length. Folders are left out of the sum and must add nothing to the
    // total.
    expected += static_cast<ULONGLONG>(st.st_blocks) * 512;
  }
  EXPECT_EQ(table_->total, expected);
}

TEST_F(DirectoryTest, ARootHasNoParentLineAndAnEmptyRootNoLines) {
  fs::create_directories(C("Only"));
  Read();
  EXPECT_EQ(Names(), (std::vector<std::string>{"ONLY"}));
  ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
  // Stale values from before the read must be overwritten even when nothing is found.
  table_->count = 99;
  table_->total = 99;
  Read();
  EXPECT_EQ(table_->count, 0u);
  EXPECT_EQ(table_->total, 0u);
  EXPECT_TRUE(ShownBoxes().empty()) << "an empty drive must not show a message";
}

TEST_F(DirectoryTest, AFailingSearchShowsItsCodeAndLeavesTheTableEmpty) {
  fs::create_directories(C("Gone"));
  ASSERT_EQ(DosSetCurrentDir("GONE"), NO_ERROR);
  // The folder is removed after it has become the current directory, since it could not be made
  // current once gone.
  fs::remove(C("Gone"));
  Read();
  EXPECT_EQ(table_->count, 0u);
  ASSERT_EQ(ShownBoxes().size(), 1u);
  EXPECT_EQ(ShownBoxes()[0].text, "error opening directory search = SYS0003");
  EXPECT_EQ(ShownBoxes()[0].style, static_cast<ULONG>(MB_OK | MB_ERROR));
  EXPECT_FALSE(ShownBoxes()[0].desktopOwned);
}

TEST_F(DirectoryTest, AnInvalidSortModeEndsTheProgramAfterItsBox) {
  sortMode_ = 239;
  // EXPECT_EXIT runs the read in a child process, whose box list is lost with it. The pattern is
  // matched against what RecordBox wrote to standard error.
  EXPECT_EXIT(Read(), testing::ExitedWithCode(1),
              "box: invalid sort choice \\[title \"Error\", style 0x40, desktop owner\\]");
}

TEST_F(DirectoryTest, MoreEntriesThanSlotsAreCountedAsMissing) {
  fs::create_directories(C("Many"));
  // LINE_SLOTS is 2048, so this makes 2078 files; with the parent line there are 2079 entries, and
  // 2079 - 2048 = 31 find no slot.
  for (int i = 0; i < LINE_SLOTS + 30; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05d.TXT", i);
    int fd = open(C(std::string("Many/") + name).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // Closing inside the loop keeps one descriptor open at a time instead of 2078.
    close(fd);
  }
  ASSERT_EQ(DosSetCurrentDir("MANY"), NO_ERROR);
  sortMode_ = 235;
  Read();
  EXPECT_EQ(table_->count, ULONG{LINE_SLOTS});
  EXPECT_EQ(table_->missing, 31u) << "the parent line and 2078 files: 31 do not fit";
}

TEST_F(DirectoryTest, TheDateOrderKnowsTheFullYear) {
  fs::create_directories(C("Late"));
  // 2085 and 1985 both show as 85, so the order cannot come from the shown digits. 2107 is the
  // last year that a seven-bit count from 1980 can hold: 1980 + 127.
  const std::pair<const char*, int> files[] = {{"Late/y2085", 2085},
                                               {"Late/y1990", 1990},
                                               {"Late/y2107", 2107},
                                               {"Late/y2005", 2005},
                                               {"Late/y1985", 1985}};
  for (const auto& [name, year] : files) {
    Write(C(name));
    SetModified(C(name), year, 6, 1);
  }
  ASSERT_EQ(DosSetCurrentDir("LATE"), NO_ERROR);
  sortMode_ = 238;
  Read();
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"..", "y1985", "y1990", "y2005", "y2085", "y2107"}))
      << "a file of 2085 sorted among those of 1985, or one of 2107 among 2007";
  ASSERT_EQ(table_->count, 6u);
  EXPECT_EQ(std::string(table_->lines[4] + 24, 8), "01-06-85") << "the line shows two digits";
  EXPECT_GT(SlotTimestamp(table_->lines[4]), SlotTimestamp(table_->lines[3]));
}

TEST_F(DirectoryTest, ShortenedSizesSortAfterAllSizesInBytes) {
  fs::create_directories(C("Big"));
  // 999999999 bytes still fit the nine digits of the size column, 1000000000 do not and are shown
  // in M. The bare number would then be about 954, below the 999 of small.txt, so the sort has to
  // take the unit into account.
  const std::pair<const char*, off_t> files[] = {{"Big/m20g.img", 20000000000},
                                                 {"Big/k1g.img", 1000000000},
                                                 {"Big/small.txt", 999},
                                                 {"Big/k5g.img", 5000000000},
                                                 {"Big/b999m.img", 999999999}};
  for (const auto& [name, size] : files) {
    int fd = open(C(name).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // Sets the length without writing data, so these 27 GB take next to no room where the file
    // system keeps sparse files.
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
  }
  ASSERT_EQ(DosSetCurrentDir("BIG"), NO_ERROR);
  sortMode_ = 237;
  Read();
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "small.txt", "b999m.img", "k1g.img",
                                               "k5g.img", "m20g.img"}));
}

TEST_F(DirectoryTest, TheTotalDoesNotWrapAt32Bits) {
  fs::create_directories(C("Huge"));
  int fd = open(C("Huge/space.bin").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // The total counts allocated space, so the blocks must really be reserved; a length set by
  // ftruncate would not do. 5 GiB exceeds 2^32 by 1 GiB. The call returns its error code directly
  // and not through errno.
  int rc = posix_fallocate(fd, 0, off_t{5} << 30);
  close(fd);
  if (rc != 0) GTEST_SKIP() << "the test folder cannot allocate 5 GiB";
  ASSERT_EQ(DosSetCurrentDir("HUGE"), NO_ERROR);
  Read();
  EXPECT_GE(table_->total, ULONGLONG{5} << 30) << "a 5 GiB folder must not show a few MB";
}

}  // namespace
