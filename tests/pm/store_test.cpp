// SPDX-License-Identifier: GPL-3.0-or-later
// tests/pm/store_test.cpp: the window-position store: a frame's place and the
// presentation parameters of the frame and its children, stored and restored exactly, and
// a broken profile file that is ignored.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

#include "platform/pm/core/state.h"
#include "platform/pm/core/window_pos_store.h"
#include "pm/harness.h"

namespace {

using namespace pmtest;
namespace fs = std::filesystem;

// Checks that a frame's place, state and presentation parameters survive the way into the profile
// file and back, and that damaged or odd files do no harm. The fixture points KESTRAND_PROFILE at
// a file in a directory of its own, and the window tests store one frame, destroy it and restore
// into a fresh one, so the values can only come from the file. The table tests call the parsing,
// scaling and screen-fitting functions directly. Window tests end by destroying the frame and
// dispatching what is left, so that no message reaches the next test.
class StoreTest : public testing::Test {
 protected:
  void SetUp() override {
    StartWindowSystem();
    // The process id keeps test programs that run at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("pm-store-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    profile_ = (dir_ / "profile").string();
    // Has to be set before a test stores or restores anything. The file itself is not created, so
    // a test starts without a profile.
    setenv("KESTRAND_PROFILE", profile_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("KESTRAND_PROFILE");
    // Removes a symbolic link itself and not its target, which matters for the case that links to
    // /dev/zero.
    fs::remove_all(dir_);
  }
  // Builds the same tree each time, frame, client and pane 101, with the same ids, so that
  // parameters stored for one frame find their windows in the next. The frame is hidden and has no
  // size yet. The caller destroys the frame, and the child windows go with it.
  HWND MakeFrame(HWND* pane) {
    ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kRecorderClass, "Stored", 0,
                                    NULLHANDLE, kResources, &client);
    *pane = CreateRecorder(client, 101, 0, 0, 10, 10, WS_VISIBLE, client);
    return frame;
  }
  fs::path dir_;
  std::string profile_;
};

TEST_F(StoreTest, RestoresPlaceAndPresentationParametersExactly) {
  HWND pane;
  HWND frame = MakeFrame(&pane);
  // SWP_SHOW is left out, so the stored frame was never visible; the check further down shows that
  // restoring makes a frame visible all the same.
  WinSetWindowPos(frame, HWND_TOP, 123, 45, 640, 480, SWP_MOVE | SWP_SIZE);
  ULONG colour = 0x00FFFFCC;
  const char font[] = "8.Courier";
  WinSetPresParam(pane, PP_BACKGROUNDCOLOR, sizeof colour, &colour);
  // sizeof counts the terminating zero, so 10 bytes are stored for the 9 characters, and the text
  // read back is terminated.
  WinSetPresParam(pane, PP_FONTNAMESIZE, sizeof font, const_cast<char*>(font));
  // The client gets the same colour as the pane. The queries below therefore pass QPF_NOINHERIT:
  // without it the pane could answer with its parent's colour although its own was lost.
  WinSetPresParam(WinWindowFromID(frame, FID_CLIENT), PP_BACKGROUNDCOLOR, sizeof colour,
                  &colour);
  ASSERT_TRUE(WinStoreWindowPos("Kestrand/2", "SizePos", frame));
  WinDestroyWindow(frame);

  HWND freshPane;
  HWND fresh = MakeFrame(&freshPane);
  EXPECT_FALSE(WinIsWindowVisible(fresh));
  ASSERT_TRUE(WinRestoreWindowPos("Kestrand/2", "SizePos", fresh));
  SWP pos;
  WinQueryWindowPos(fresh, &pos);
  EXPECT_EQ(pos.x, 123);
  EXPECT_EQ(pos.y, 45);
  EXPECT_EQ(pos.cx, 640);
  EXPECT_EQ(pos.cy, 480);
  EXPECT_TRUE(WinIsWindowVisible(fresh)) << "restoring shows the frame";
  ULONG got = 0;
  EXPECT_EQ(
      WinQueryPresParam(freshPane, PP_BACKGROUNDCOLOR, 0, nullptr, 4, &got, QPF_NOINHERIT), 4u);
  EXPECT_EQ(got, colour);
  char gotFont[32] = {0};
  WinQueryPresParam(freshPane, PP_FONTNAMESIZE, 0, nullptr, sizeof gotFont, gotFont,
                    QPF_NOINHERIT);
  EXPECT_STREQ(gotFont, "8.Courier");
  // Cleared so that the pane's colour from the query above cannot pass for the client's.
  got = 0;
  WinQueryPresParam(WinWindowFromID(fresh, FID_CLIENT), PP_BACKGROUNDCOLOR, 0, nullptr, 4, &got,
                    QPF_NOINHERIT);
  EXPECT_EQ(got, colour);
  EXPECT_FALSE(WinRestoreWindowPos("Kestrand/2", "OtherKey", fresh)) << "no entry: FALSE";
  WinDestroyWindow(fresh);
  ProcessPending();
}

// Stores One, Two and then One again. Two entries with One at x=7 and Two still 310 wide show that
// the last store replaced its own entry and carried the other one over.
TEST_F(StoreTest, AStoreKeepsOtherEntriesAndReplacesItsOwn) {
  HWND pane;
  HWND frame = MakeFrame(&pane);
  WinSetWindowPos(frame, HWND_TOP, 1, 2, 300, 200, SWP_MOVE | SWP_SIZE);
  ASSERT_TRUE(WinStoreWindowPos("App", "One", frame));
  WinSetWindowPos(frame, HWND_TOP, 5, 6, 310, 210, SWP_MOVE | SWP_SIZE);
  ASSERT_TRUE(WinStoreWindowPos("App", "Two", frame));
  WinSetWindowPos(frame, HWND_TOP, 7, 8, 320, 220, SWP_MOVE | SWP_SIZE);
  ASSERT_TRUE(WinStoreWindowPos("App", "One", frame));
  pm::StoredEntries entries = pm::LoadProfile(profile_);
  // Has to come before the lookups, because operator[] would add a missing key and hide that it
  // was absent.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[std::make_pair(std::string("App"), std::string("One"))].x, 7);
  EXPECT_EQ(entries[std::make_pair(std::string("App"), std::string("Two"))].cx, 310);
  WinDestroyWindow(frame);
  ProcessPending();
}

// The number is how many entries survive the parser, which takes any text and drops what it cannot
// use.
struct BrokenCase {
  const char* what;
  const char* text;
  size_t entries;
};

class BrokenProfileTest : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenProfileTest, IsReadAsFarAsItMakesSense) {
  pm::StoredEntries entries = pm::ParseProfile(GetParam().text);
  EXPECT_EQ(entries.size(), GetParam().entries) << GetParam().what;
}

// An entry counts only with two quoted names and a pos line of four numbers in range. Places
// travel in messages as 16-bit values, at most 32767, so 40000 and -90000 are refused, as is a
// width of 0. A bad pp or state line costs only itself: the entry around it still counts. The
// closing "end" may be missing, as in the case of a good entry after a broken one.
INSTANTIATE_TEST_SUITE_P(
    All, BrokenProfileTest,
    testing::Values(
        BrokenCase{"empty", "", 0},
        BrokenCase{"binary rubbish", "\x01\x02\xff\xfe entry pos\n\n", 0},
        BrokenCase{"an entry without a place", "entry \"A\" \"K\"\npp . 3 ffffcc00\nend\n", 0},
        BrokenCase{"a place with a zero size", "entry \"A\" \"K\"\npos 1 2 0 5\nend\n", 0},
        BrokenCase{"a cut-off place", "entry \"A\" \"K\"\npos 1 2 3\nend\n", 0},
        BrokenCase{"bad presentation parameters skipped",
                   "entry \"A\" \"K\"\npos 1 2 3 4\npp ../x 3 ff\npp . 3 fz\nend\n", 1},
        BrokenCase{"an unquoted name", "entry A K\npos 1 2 3 4\nend\n", 0},
        BrokenCase{"a good entry after a broken one",
                   "entry \"A\"\npos 1 2 3 4\nentry \"B\" \"K\"\npos 1 2 3 4\n", 1},
        BrokenCase{"the largest numbers as a size",
                   "entry \"A\" \"K\"\npos 0 0 2147483647 2147483647\n", 0},
        BrokenCase{"a size no message can carry", "entry \"A\" \"K\"\npos 0 0 40000 40000\n",
                   0},
        BrokenCase{"a place no message can carry", "entry \"A\" \"K\"\npos -90000 5 300 200\n",
                   0},
        BrokenCase{"numbers past 32 bits", "entry \"A\" \"K\"\npos 0 0 99999999999 5\n", 0},
        BrokenCase{"an unknown state is left out",
                   "entry \"A\" \"K\"\npos 1 2 3 4\nstate rolled\nend\n", 1}));

// A damaged stored place neither aborts the start nor makes a window of gigabytes: the
// entry is passed over and the frame keeps the place the program gives it.
TEST_F(StoreTest, ADamagedStoredPlaceIsIgnored) {
  // One size at the limit of 32 bits and one that merely exceeds 16 bits.
  for (const char* pos : {"0 0 2147483647 2147483647", "0 0 40000 40000"}) {
    // The stream is a temporary, so the file is closed at the end of this statement and complete
    // before the restore reads it.
    std::ofstream(profile_) << "entry \"Kestrand/2\" \"SizePos\"\npos " << pos << "\nend\n";
    HWND pane;
    HWND frame = MakeFrame(&pane);
    EXPECT_FALSE(WinRestoreWindowPos("Kestrand/2", "SizePos", frame)) << "stored pos " << pos;
    SWP swp;
    WinQueryWindowPos(frame, &swp);
    // The frame was created without a size, so a width of 0 means the restore did not touch it.
    EXPECT_EQ(swp.cx, 0) << "stored pos " << pos;
    WinDestroyWindow(frame);
    ProcessPending();
  }
}

// Both windows give x, y, cx and cy: the place as stored and the place the frame should get.
struct OntoScreenCase {
  const char* what;
  pm::StoredWindow stored, shown;  // on a screen of 1024 x 768
};

class OntoScreenTest : public testing::TestWithParam<OntoScreenCase> {};

TEST_P(OntoScreenTest, TheWholeFrameIsWhereTheUserCanReachIt) {
  const OntoScreenCase& c = GetParam();
  const pm::StoredWindow got = pm::OntoScreen(c.stored, 1024, 768);
  EXPECT_EQ((std::vector<LONG>{got.x, got.y, got.cx, got.cy}),
            (std::vector<LONG>{c.shown.x, c.shown.y, c.shown.cx, c.shown.cy}))
      << c.what;
}

// The size is cut to the screen first, then the place is moved until the frame fits. For the last
// case 900 + 400 passes 1024, so x becomes 1024 - 400 = 624, and y becomes 768 - 300 = 468.
INSTANTIATE_TEST_SUITE_P(
    All, OntoScreenTest,
    testing::Values(
        OntoScreenCase{"on the screen: unchanged", {100, 50, 600, 400}, {100, 50, 600, 400}},
        OntoScreenCase{"filling the screen: unchanged", {0, 0, 1024, 768}, {0, 0, 1024, 768}},
        // Stored at scale 1 on a larger screen, restored at scale 2 (half the units).
        OntoScreenCase{
            "larger than the screen, above its top", {42, 900, 1220, 960}, {0, 0, 1024, 768}},
        OntoScreenCase{
            "left of and below the screen", {-300, -200, 400, 300}, {0, 0, 400, 300}},
        OntoScreenCase{
            "past the right edge and the top", {900, 700, 400, 300}, {624, 468, 400, 300}}));

// The expected window's own scale is not compared; the test looks at its place and size.
struct AtScaleCase {
  const char* name;
  pm::StoredWindow stored;  // x, y, cx, cy and the scale it was stored at
  int scale;                // the scale it comes back at
  pm::StoredWindow expected;
};

class AtScaleTest : public testing::TestWithParam<AtScaleCase> {};

// A place stored at one scale comes back on the same display pixels at another, and the
// scale it was stored at survives the file.
TEST_P(AtScaleTest, KeepsTheDisplayPixels) {
  const AtScaleCase& c = GetParam();
  const pm::StoredWindow got = pm::AtScale(c.stored, c.scale);
  EXPECT_EQ((std::vector<LONG>{got.x, got.y, got.cx, got.cy}),
            (std::vector<LONG>{c.expected.x, c.expected.y, c.expected.cx, c.expected.cy}))
      << c.name;
  // The second half sends the stored window through the text form. A scale lost there would make
  // the next start read the numbers in the wrong unit.
  pm::StoredEntries entries{{{"A", "K"}, c.stored}};
  const pm::StoredEntries read = pm::ParseProfile(pm::FormatProfile(entries));
  ASSERT_EQ(read.count({"A", "K"}), 1u);
  EXPECT_EQ(read.at({"A", "K"}).scale, c.stored.scale) << c.name << ": the scale was lost";
}

// The scale is assigned by name because the member after the four numbers in StoredWindow's
// initializer is the list of presentation parameters.
pm::StoredWindow At(LONG x, LONG y, LONG cx, LONG cy, int scale) {
  pm::StoredWindow w{x, y, cx, cy};
  w.scale = scale;
  return w;
}

// Each number is multiplied by the old scale and divided by the new one, with halves rounded up:
// 101 at scale 3 is 303 pixels, which at scale 2 gives 151.5 and so 152. The test names are made
// from the index, because GoogleTest does not accept the blanks and colons of the case names.
INSTANTIATE_TEST_SUITE_P(
    All, AtScaleTest,
    testing::Values(AtScaleCase{"the same scale: unchanged", At(10, 20, 300, 200, 2), 2,
                                At(10, 20, 300, 200, 2)},
                    AtScaleCase{"stored at 2, back at 1", At(128, 96, 768, 576, 2), 1,
                                At(256, 192, 1536, 1152, 1)},
                    AtScaleCase{"stored at 1, back at 2", At(256, 192, 1536, 1152, 1), 2,
                                At(128, 96, 768, 576, 2)},
                    AtScaleCase{"stored at 3, back at 2", At(101, 50, 333, 201, 3), 2,
                                At(152, 75, 500, 302, 2)}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Two places are in play here: the screen-filling one the frame shows and the one it returns to.
// The file has to hold the second together with the maximised state.
TEST_F(StoreTest, AFrameClosedMaximisedIsStoredWithItsOwnPlaceAndComesBackMaximised) {
  HWND pane;
  HWND frame = MakeFrame(&pane);
  WinSetWindowPos(frame, HWND_TOP, 100, 50, 600, 400, SWP_MOVE | SWP_SIZE | SWP_SHOW);
  // The zeros are no place: without SWP_MOVE and SWP_SIZE they are ignored, and SWP_MAXIMIZE
  // determines the size.
  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
  SWP swp;
  WinQueryWindowPos(frame, &swp);
  EXPECT_EQ((std::vector<LONG>{swp.x, swp.y, swp.cx, swp.cy}),
            (std::vector<LONG>{0, 0, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
                               WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN)}))
      << "a maximised frame fills the screen";
  ASSERT_TRUE(WinStoreWindowPos("Kestrand/2", "SizePos", frame));
  WinDestroyWindow(frame);
  // Copied by value, since the map LoadProfile returns is gone after this statement. A missing
  // entry would come back as a default one and fail the checks below.
  const pm::StoredWindow stored = pm::LoadProfile(
      profile_)[std::make_pair(std::string("Kestrand/2"), std::string("SizePos"))];
  EXPECT_TRUE(stored.maximized);
  EXPECT_EQ((std::vector<LONG>{stored.x, stored.y, stored.cx, stored.cy}),
            (std::vector<LONG>{100, 50, 600, 400}))
      << "the place stored is the one the frame goes back to";

  HWND fresh = MakeFrame(&pane);
  ASSERT_TRUE(WinRestoreWindowPos("Kestrand/2", "SizePos", fresh));
  EXPECT_TRUE(pm::FindShared(fresh)->style & WS_MAXIMIZED) << "it comes back maximised";
  // Shows that the frame's own place was handed to the new window along with the maximised state;
  // otherwise it would have nothing to go back to.
  WinSetWindowPos(fresh, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
  WinQueryWindowPos(fresh, &swp);
  EXPECT_EQ((std::vector<LONG>{swp.x, swp.y, swp.cx, swp.cy}),
            (std::vector<LONG>{100, 50, 600, 400}))
      << "restored, it goes back to its own place";
  WinDestroyWindow(fresh);
  ProcessPending();
}

TEST_F(StoreTest, ABrokenFileIsIgnoredAndReplacedWhole) {
  {
    // The inner block closes the stream, so the content is on disk before the restore opens the
    // file.
    std::ofstream out(profile_, std::ios::binary);
    out << "entry \"Kestrand/2\" \"SizePos\"\npos 10 10 nonsense\n\x00\x01garbage";
  }
  HWND pane;
  HWND frame = MakeFrame(&pane);
  EXPECT_FALSE(WinRestoreWindowPos("Kestrand/2", "SizePos", frame));
  WinSetWindowPos(frame, HWND_TOP, 3, 4, 200, 100, SWP_MOVE | SWP_SIZE);
  // Unlike the unreadable profiles further down, a regular file with unusable content may be
  // overwritten: the store succeeds and leaves exactly one entry.
  ASSERT_TRUE(WinStoreWindowPos("Kestrand/2", "SizePos", frame));
  EXPECT_EQ(pm::LoadProfile(profile_).size(), 1u);
  // The profile has to be the only name in the directory, so a helper file used while writing must
  // be gone once the store returns.
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename(), "profile") << "no temporary file is left behind";
  }
  WinDestroyWindow(frame);
  ProcessPending();
}

TEST_F(StoreTest, TextsWithQuotesSurviveTheFile) {
  pm::StoredEntries entries;
  // The name contains quotes and ends in a backslash, which would swallow the closing quote if the
  // writer did not escape it. The value ends in a zero byte, which has to come back as part of the
  // data.
  entries[{"My \"app\"\\", "key"}] =
      pm::StoredWindow{1, 2, 3, 4, {{"8008/101", 15, {'8', '.', 'C', 0}}}};
  pm::StoredEntries back = pm::ParseProfile(pm::FormatProfile(entries));
  ASSERT_EQ(back.size(), 1u);
  const pm::StoredWindow& w = back.begin()->second;
  EXPECT_EQ(back.begin()->first.first, "My \"app\"\\");
  ASSERT_EQ(w.presParams.size(), 1u);
  EXPECT_EQ(w.presParams[0].path, "8008/101");
  EXPECT_EQ(w.presParams[0].value, (std::vector<BYTE>{'8', '.', 'C', 0}));
}

}  // namespace

// A profile name that is no regular file of a sensible size: the start neither waits for
// a writer nor reads a device without end, and storing leaves what is there untouched.
struct UnreadableCase {
  const char* what;
  // Puts the odd object at the profile's path before the frame is made. It is a plain function
  // pointer, so the lambdas in the table cannot capture anything.
  void (*make)(const std::string& path);
};

// WithParamInterface adds the parameter without a second testing::Test base, which TestWithParam
// would bring in beside the one from StoreTest.
class UnreadableProfileTest : public StoreTest,
                              public testing::WithParamInterface<UnreadableCase> {};

// Runs call on a thread of its own; a call that does not return in time is a start that
// hangs. A waiting open is given its writer so that the test can end; a read without end
// cannot be stopped, and the test run ends there.
BOOL WithoutHanging(const UnreadableCase& c, const std::string& path, BOOL (*call)(HWND),
                    HWND frame) {
  // launch::async forces a real thread. A deferred call would never report ready and would count
  // as a hang.
  auto result = std::async(std::launch::async, call, frame);
  if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // Opening the write end releases a reader that is blocked in open, and closing it gives that
    // reader the end of the file. O_NONBLOCK makes this open fail at once when nobody is reading,
    // so the test cannot get stuck here itself.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    ADD_FAILURE() << c.what << ": the program hangs reading the profile";
    if (result.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
      // The future's destructor would wait for the stuck thread, so neither a return nor a normal
      // exit is possible. _Exit runs no cleanup and need not flush streams, hence the flush first,
      // which keeps the failure message.
      std::fflush(stdout);
      std::_Exit(1);
    }
  }
  return result.get();
}

TEST_P(UnreadableProfileTest, IsNeitherWaitedOnNorReplaced) {
  const UnreadableCase& c = GetParam();
  c.make(profile_);
  // symlink_status looks at the link and not at its target, so a link replaced by a regular file
  // shows up as a changed type.
  const fs::file_type typeBefore = fs::symlink_status(profile_).type();
  HWND pane;
  HWND frame = MakeFrame(&pane);
  WinSetWindowPos(frame, HWND_TOP, 3, 4, 200, 100, SWP_MOVE | SWP_SIZE);
  EXPECT_FALSE(WithoutHanging(
      c, profile_, [](HWND hwnd) { return WinRestoreWindowPos("Kestrand/2", "SizePos", hwnd); },
      frame))
      << c.what << ": a place was restored from it";
  // Storing has to fail too: it cannot know which other entries the object holds, and writing
  // would lose them.
  EXPECT_FALSE(WithoutHanging(
      c, profile_, [](HWND hwnd) { return WinStoreWindowPos("Kestrand/2", "SizePos", hwnd); },
      frame))
      << c.what << ": storing the place reports success";
  EXPECT_EQ(fs::symlink_status(profile_).type(), typeBefore)
      << c.what << ": storing the place replaced it";
  // Holds only for the oversized file, since the link reports its own type. The unchanged size
  // shows that nothing was written over it.
  if (typeBefore == fs::file_type::regular) {
    EXPECT_EQ(fs::file_size(profile_), pm::kProfileMaxBytes + 1)
        << c.what << ": storing the place cut it down to one entry";
  }
  WinDestroyWindow(frame);
  ProcessPending();
}

INSTANTIATE_TEST_SUITE_P(
    All, UnreadableProfileTest,
    testing::Values(
        UnreadableCase{"a FIFO", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }},
        UnreadableCase{"a link to /dev/zero",
                       [](const std::string& path) { fs::create_symlink("/dev/zero", path); }},
        UnreadableCase{"a directory",
                       [](const std::string& path) { fs::create_directories(path); }},
        UnreadableCase{"a file of more than a mebibyte", [](const std::string& path) {
                         std::ofstream out(path, std::ios::binary);
                         // A valid entry stands at the start, so a reader that ignored the limit
                         // would restore this place and fail the test. Newlines fill the file up
                         // to one byte past kProfileMaxBytes, the smallest size that is too large.
                         const std::string entry =
                             "entry \"Kestrand/2\" \"SizePos\"\npos 5 6 300 200\nend\n";
                         out << entry
                             << std::string(pm::kProfileMaxBytes + 1 - entry.size(), '\n');
                       }}));
