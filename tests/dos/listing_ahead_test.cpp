// tests/dos/listing_ahead_test.cpp: a walk's searches take the listings of subfolders
// read ahead, and only of the very folder they open: one swapped since it was read
// ahead, by another folder or a link, is listed as it is now.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "dos/drive_fixture.h"
#include "platform/dos/found_names.h"

namespace {

// Every name of one folder (a program path) that a walk's light search hands out, with
// the sizes it reads.
std::vector<std::string> WalkNames(const std::string& folder) {
  dos::ScopedSearchDetail detail(dos::SearchDetail::kKindAndSize);
  std::vector<std::string> names;
  FILEFINDBUF3 found;
  HDIR hdir = HDIR_CREATE;
  ULONG count = 1;
  APIRET rc = DosFindFirst((folder + "\\*.*").c_str(), &hdir, 0x37, &found, sizeof found,
                           &count, FIL_STANDARD);
  while (rc == NO_ERROR) {
    names.push_back(std::string(found.achName) + ":" + std::to_string(found.cbFile));
    count = 1;
    rc = DosFindNext(hdir, &found, sizeof found, &count);
  }
  DosFindClose(hdir);
  return names;
}

class ListingAheadTest : public DriveFixture {};

// A big folder that a walk lists itself has its entries' sizes read by the I/O threads in
// chunks while the walk goes through the first ones: each entry must get its own size,
// in order, as when the walk reads every entry itself.
TEST_F(ListingAheadTest, ABigFolderGivesEachEntryItsOwnSize) {
  constexpr int kFiles = 1500;  // several chunks, the last one short
  for (int i = 0; i < kFiles; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "F%05d.DAT", i);
    Write(C("BIG/" + std::string(name)), std::string(i % 997, 'x'));
  }
  fs::create_directories(C("BIG/SUB"));
  fs::create_symlink("F00001.DAT", C("BIG/LINK.DAT"));
  const std::vector<std::string> alone = WalkNames("C:\\BIG");
  std::vector<std::string> shared;
  {
    dos::ScopedListingsAhead ahead(true);
    shared = WalkNames("C:\\BIG");
  }
  ASSERT_EQ(alone.size(), kFiles + 4u) << "every file, SUB, LINK.DAT and the two dots";
  EXPECT_EQ(shared, alone) << "a size read side by side went to another entry, or was lost";
}

// Each case changes the subfolder SUB after its parent was listed (and SUB with it,
// ahead), before SUB is searched.
struct SwapCase {
  const char* name;
  void (*change)(const fs::path& parent);
  std::vector<std::string> expected;  // SUB's names and sizes, dots first
};

class SwapTest : public DriveFixture, public testing::WithParamInterface<SwapCase> {};

TEST_P(SwapTest, ASearchListsTheFolderItOpens) {
  Write(C("TREE/SUB/OLD.TXT"), "old");
  Write(C("ELSEWHR/NEW.TXT"), "a new file");
  dos::ScopedSearchDetail detail(dos::SearchDetail::kKindAndSize);
  FILEFINDBUF3 found;
  HDIR parent = HDIR_CREATE;
  ULONG count = 1;
  ASSERT_EQ(
      DosFindFirst("C:\\TREE\\*.*", &parent, 0x37, &found, sizeof found, &count, FIL_STANDARD),
      NO_ERROR);
  // The I/O threads have time to read SUB before it changes.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  GetParam().change(C("TREE"));
  EXPECT_EQ(WalkNames("C:\\TREE\\SUB"), GetParam().expected)
      << "the search gave what the folder held when it was read ahead";
  DosFindClose(parent);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SwapTest,
    testing::Values(SwapCase{"Unchanged", [](const fs::path&) {}, {".:0", "..:0", "OLD.TXT:3"}},
                    SwapCase{
                        "FileAddedInPlace",
                        [](const fs::path& p) { std::ofstream(p / "SUB/MORE.TXT") << "more"; },
                        {".:0", "..:0", "MORE.TXT:4", "OLD.TXT:3"}},
                    SwapCase{"SwappedForAnotherFolder",
                             [](const fs::path& p) {
                               fs::rename(p / "SUB", p / "GONE");
                               fs::rename(p / "../ELSEWHR", p / "SUB");
                             },
                             {".:0", "..:0", "NEW.TXT:10"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
