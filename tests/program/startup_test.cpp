// SPDX-License-Identifier: GPL-3.0-or-later
// tests/program/startup_test.cpp: start-up: where the configuration file comes from, the
// argument check, the frame's placement and the layout of its controls.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <optional>

#include "program/program_run.h"
#include "support/case_name.h"
#include "support/window_ids.h"

namespace {

using e2e::fs::path;
using program::DumpsOf;
using program::LastDump;
using program::MenuText;

const char kProgram1[] = "menu " ID(IDM_PROGRAM1) "\n";
const int PP_FONT = 15;  // the presentation parameters as the store numbers them
const int PP_BACKGROUND = 3;

// No argument: the configuration file is the program's own path with ".ini", both for a
// program on a drive and for one outside every drive.
struct BesideCase {
  const char* program;  // below the tree's root
  const char* ini;
  const char* label;
};

class ConfigBesideProgram : public testing::TestWithParam<BesideCase> {};

TEST_P(ConfigBesideProgram, IsReadWithoutArgument) {
  const BesideCase& c = GetParam();
  e2e::TempTree tree;
  const path program = tree.path(c.program);
  e2e::fs::create_directories(program.parent_path());
  e2e::fs::copy_file(e2e::BinDir() / "kestrand", program);
  tree.file(c.ini, std::string("cn01: ") + c.label + "\n");
  e2e::Options options;
  options.program = program;
  options.script = std::string("wait\ndump ") + kProgram1;
  const e2e::Result r = program::Run(tree, options);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(program::Boxes(r.transcript).empty())
      << "the user saw a message box at start-up:\n"
      << r.transcript;
  EXPECT_EQ(MenuText(r.transcript, IDM_PROGRAM1), std::string(c.label) + "\tCtrl+F1")
      << "the Programs menu does not show the name set beside the program";
}

INSTANTIATE_TEST_SUITE_P(
    All, ConfigBesideProgram,
    testing::Values(BesideCase{"c/apps/fm.exe", "c/apps/FM.ini", "OnDrive"},
                    BesideCase{"outside/kestrand", "outside/kestrand.ini", "Outside"},
                    BesideCase{"outside/v1.2/kestrand", "outside/v1.2/kestrand.ini",
                               "DottedFolder"}),
    [](const testing::TestParamInfo<BesideCase>& info) {
      return std::string(info.param.label);
    });

// The sample configuration file installed beside the program reads without a message and
// keeps every option at its default.
TEST(Startup, ShippedSampleFileReadsCleanly) {
  e2e::TempTree tree;
  e2e::Options options;
  options.script = "wait\n";
  for (int id : {IDM_PROGRAM1, IDM_PROGRAM1 + 1, IDM_SORTEXT, IDM_CHECKERASE, IDM_UPDATECOMPARE,
                 IDM_SELECTSUBDIRS, IDM_FULLDRIVEINFO, IDM_DISPLAYNAMES, IDM_PAUSEPROGRAMS,
                 IDM_PAUSECOMMANDS}) {
    options.script += "dump menu " + std::to_string(id) + "\n";
  }
  const e2e::Result r = program::Run(tree, options);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(program::Boxes(r.transcript).empty()) << r.transcript;
  EXPECT_EQ(MenuText(r.transcript, IDM_PROGRAM1), "List entry\tCtrl+F1");
  EXPECT_EQ(MenuText(r.transcript, IDM_PROGRAM1 + 1), "Echo name\tCtrl+F2");
  for (int id : {IDM_SORTEXT, IDM_CHECKERASE, IDM_UPDATECOMPARE, IDM_FULLDRIVEINFO,
                 IDM_DISPLAYNAMES, IDM_PAUSECOMMANDS}) {
    EXPECT_TRUE(program::MenuChecked(r.transcript, id)) << "menu item " << id;
  }
  for (int id : {IDM_SELECTSUBDIRS, IDM_PAUSEPROGRAMS})
    EXPECT_FALSE(program::MenuChecked(r.transcript, id)) << id;
}

// One argument names the configuration file, as a user types it.
struct ArgumentCase {
  const char* name;
  const char* argument;
  const char* workingDirectory;  // below the tree's root
};

class ConfigArgument : public testing::TestWithParam<ArgumentCase> {};

TEST_P(ConfigArgument, IsReadUnchanged) {
  const ArgumentCase& c = GetParam();
  e2e::TempTree tree;
  tree.file("d/cfg/my.cfg", "cn01: FromArgument\ndirl: c:\\\ndirr: c:\\\n");
  tree.file("d/cfg/my.ini", "cn01: WrongFile\n");
  e2e::Options options;
  std::string argument = c.argument;
  if (argument == "ABSOLUTE") argument = tree.path("d/cfg/my.cfg").string();
  options.args = {argument};
  options.workingDirectory = tree.path(c.workingDirectory);
  // The file moves both panes to C:\, so Re-read finds it only by the name as given at
  // start-up, not from the directory that is current by then.
  options.script = std::string("wait\nkey Ctrl+r\nwait\ndump ") + kProgram1;
  const e2e::Result r = program::Run(tree, options);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(program::Boxes(r.transcript).empty())
      << "argument " << argument << " was not read at start-up or on Re-read:\n"
      << r.transcript;
  EXPECT_EQ(MenuText(r.transcript, IDM_PROGRAM1), "FromArgument\tCtrl+F1")
      << "argument " << argument;
}

INSTANTIATE_TEST_SUITE_P(All, ConfigArgument,
                         testing::Values(ArgumentCase{"AbsoluteHostPath", "ABSOLUTE", "c"},
                                         ArgumentCase{"RelativeHostPath", "cfg/my.cfg", "d"},
                                         ArgumentCase{"BareName", "my.cfg", "d/cfg"},
                                         ArgumentCase{"DrivePath", "D:\\CFG\\MY.CFG", "c"},
                                         ArgumentCase{"DrivePathLowerCase", "d:\\cfg\\my.cfg",
                                                      "c"}),
                         case_name::ByName());

TEST(Startup, TwoArgumentsShowTheBoxAndEndWithoutWindow) {
  e2e::TempTree tree;
  e2e::Options options;
  options.args = {"one.ini", "two.ini"};
  options.script = "answer OK\n";
  const e2e::Result r = program::Run(tree, options);
  EXPECT_EQ(r.status, 0) << r.errors;
  const std::vector<std::string> boxes = program::Boxes(r.transcript);
  ASSERT_EQ(boxes.size(), 1u) << r.transcript;
  EXPECT_EQ(program::QuotedOf(boxes[0], "text"),
            "\nprogram started incorrectly - too many arguments");
  EXPECT_NE(boxes[0].find("MB_ERROR"), std::string::npos) << boxes[0];
  EXPECT_FALSE(program::FrameRect(r.transcript)) << "the main window was shown";
  EXPECT_TRUE(e2e::LinesStartingWith(r.transcript, "window ").empty()) << r.transcript;
}

// A name that opens but holds no text, a directory's, is reported like a missing file.
TEST(Startup, DirectoryAsConfigurationFileIsReported) {
  e2e::TempTree tree;
  tree.file("c/k.ini", "cn01: Elsewhere\n");
  e2e::Options options;
  options.args = {tree.path("c").string()};
  options.script = "answer OK\nwait\ndump menu " ID(IDM_PROGRAM1) "\n";
  const e2e::Result r = program::Run(tree, options);
  EXPECT_EQ(r.status, 0) << r.errors;
  const std::vector<std::string> boxes = program::Boxes(r.transcript);
  ASSERT_EQ(boxes.size(), 1u) << r.transcript;
  EXPECT_EQ(program::QuotedOf(boxes[0], "text"),
            "error with configuration file: " + tree.path("c").string());
  EXPECT_EQ(MenuText(r.transcript, IDM_PROGRAM1), "Program  1\tCtrl+F1");
}

// Only a regular file of at most 4 MiB is read: a FIFO would hang the start, /dev/zero
// would keep it busy for ever, and a huge file is no configuration file either.
const size_t kLongestFile = 4u << 20;

// A file of exactly `size` bytes that ends with a line naming program 1.
std::string FileOfSize(size_t size) {
  const std::string last = "cn01: Big\n";
  std::string text;
  text.reserve(size);
  const std::string padding = "; " + std::string(97, '-') + "\n";
  while (text.size() + padding.size() + last.size() <= size) text += padding;
  text += std::string(size - text.size() - last.size() - 1, '-') + "\n";
  return text + last;
}

struct ConfigSource {
  const char* name;
  std::function<std::string(const e2e::TempTree&)> make;  // the argument given
  bool read;
};

class ConfigSourceTest : public testing::TestWithParam<ConfigSource> {};

TEST_P(ConfigSourceTest, OnlyARegularFileOfAFewMegabytesIsRead) {
  const ConfigSource& c = GetParam();
  e2e::TempTree tree;
  e2e::Options options;
  const std::string name = c.make(tree);
  options.args = {name};
  options.script =
      std::string(c.read ? "" : "answer OK\n") + "wait\ndump menu " ID(IDM_PROGRAM1) "\n";
  options.timeoutSeconds = 30;
  const e2e::Result r = program::Run(tree, options);
  ASSERT_EQ(r.status, 0) << "the program did not start and end on " << name << ": " << r.errors
                         << r.transcript;
  const std::vector<std::string> boxes = program::Boxes(r.transcript);
  if (c.read) {
    EXPECT_TRUE(boxes.empty()) << r.transcript;
    EXPECT_EQ(MenuText(r.transcript, IDM_PROGRAM1), "Big\tCtrl+F1");
  } else {
    ASSERT_EQ(boxes.size(), 1u) << r.transcript;
    EXPECT_EQ(program::QuotedOf(boxes[0], "text"), "error with configuration file: " + name);
    EXPECT_EQ(MenuText(r.transcript, IDM_PROGRAM1), "Program  1\tCtrl+F1")
        << "a file that was refused still changed the settings";
  }
}

INSTANTIATE_TEST_SUITE_P(
    All, ConfigSourceTest,
    testing::Values(
        ConfigSource{"Fifo",
                     [](const e2e::TempTree& tree) {
                       const std::string fifo = tree.path("k.ini").string();
                       EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0) << fifo;
                       return fifo;
                     },
                     false},
        ConfigSource{"DevZero", [](const e2e::TempTree&) { return std::string("/dev/zero"); },
                     false},
        ConfigSource{"DevNull", [](const e2e::TempTree&) { return std::string("/dev/null"); },
                     false},
        ConfigSource{"OneByteTooLong",
                     [](const e2e::TempTree& tree) {
                       return tree.file("k.ini", FileOfSize(kLongestFile + 1)).string();
                     },
                     false},
        ConfigSource{"AtTheLimit",
                     [](const e2e::TempTree& tree) {
                       return tree.file("k.ini", FileOfSize(kLongestFile)).string();
                     },
                     true}),
    case_name::ByName());

TEST(Startup, MissingConfigurationFileIsReportedOnceAndDefaultsHold) {
  e2e::TempTree tree;
  e2e::Options options;
  const std::string missing = tree.path("none.ini").string();
  options.args = {missing};
  options.script =
      "answer OK\nwait\ndump windows\ndump menu " ID(IDM_PROGRAM1) "\ndump menu " ID(IDM_PROGRAM12) "\ndump menu " ID(IDM_SORTEXT) "\n"
      "dump menu " ID(IDM_CHECKERASE) "\n";
  const e2e::Result r = program::Run(tree, options);
  EXPECT_EQ(r.status, 0) << r.errors;
  const std::vector<std::string> boxes = program::Boxes(r.transcript);
  ASSERT_EQ(boxes.size(), 1u) << r.transcript;
  EXPECT_EQ(program::QuotedOf(boxes[0], "text"), "error with configuration file: " + missing);
  EXPECT_EQ(MenuText(r.transcript, IDM_PROGRAM1), "Program  1\tCtrl+F1");
  EXPECT_EQ(MenuText(r.transcript, IDM_PROGRAM12), "Program 12\tCtrl+F12");
  EXPECT_TRUE(program::MenuChecked(r.transcript, IDM_SORTEXT));
  EXPECT_TRUE(program::MenuChecked(r.transcript, IDM_CHECKERASE));
  EXPECT_EQ(program::FrameRect(r.transcript), (program::Rect{128, 96, 768, 576}))
      << "a 1024 x 768 screen gives a 768 x 576 frame at (128, 96):\n"
      << r.transcript;
}

// The frame comes back where the user left it, with the colours dropped on it, unless the
// configuration turns that off.
TEST(Startup, RestoresPlacementUnlessTurnedOff) {
  e2e::TempTree tree;
  const e2e::Result first =
      program::RunWithIni(tree, "", "wait\nresize 500 300\nwait\ndump windows\n");
  ASSERT_EQ(first.status, 0) << first.errors;
  const std::optional<program::Rect> left = program::FrameRect(first.transcript);
  ASSERT_TRUE(left) << first.transcript;
  ASSERT_NE(*left, (program::Rect{128, 96, 768, 576})) << "resize did not change the frame";

  const e2e::Result second = program::RunWithIni(tree, "", "wait\ndump windows\n");
  EXPECT_EQ(program::FrameRect(second.transcript), left)
      << "the frame was not restored where the first run left it:\n"
      << second.transcript;

  const e2e::Result third = program::RunWithIni(tree, "para: off\n", "wait\ndump windows\n");
  EXPECT_EQ(program::FrameRect(third.transcript), (program::Rect{128, 96, 768, 576}))
      << "with para: off the frame must come up at the default placement:\n"
      << third.transcript;
}

// The font of the panes as the window-position store keeps it after each run: "8.Courier"
// at the default placement, the restored font otherwise.
// The text of presentation parameter id of a window of the client in the store, up to its
// first zero byte; std::nullopt when the window has none of its own.
std::optional<std::string> StoredPresParam(const e2e::TempTree& tree, const std::string& window,
                                           int id) {
  std::ifstream in(tree.path("profile"));
  std::string line;
  const std::string prefix = "pp 32776/" + window + " " + std::to_string(id) + " ";
  while (std::getline(in, line)) {
    if (line.rfind(prefix, 0) != 0) continue;
    std::string value;
    const std::string hex = line.substr(prefix.size());
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
      const char c = (char)std::stoi(hex.substr(i, 2), nullptr, 16);
      if (c == '\0') break;
      value += c;
    }
    return value;
  }
  return std::nullopt;
}

struct FontRun {
  const char* what;
  const char* ini;
  const char* script;
  const char* left;  // the fonts stored afterwards
  const char* right;
};

TEST(Startup, PanesGetCourierAtTheDefaultPlacementOnly) {
  const FontRun runs[] = {
      {"first start", "", "wait\nkey Tab\nwait\n", "8.Courier", "8.Courier"},
      {"a font dropped", "", "wait\ndrop " ID(ID_LEFTLIST) " font 12.Helv\nwait\n", "12.Helv",
       "8.Courier"},
      {"restored start", "", "wait\n", "12.Helv", "8.Courier"},
      {"para: off", "para: off\n", "wait\n", "8.Courier", "8.Courier"},
  };
  e2e::TempTree tree;
  for (const FontRun& run : runs) {
    const e2e::Result r =
        program::RunWithIni(tree, std::string("dirl: c:\\\ndirr: d:\\\n") + run.ini,
                            std::string(run.script) + "close\n");
    ASSERT_EQ(r.status, 0) << run.what << ": " << r.errors;
    EXPECT_EQ(StoredPresParam(tree, ID(ID_LEFTLIST), PP_FONT), run.left)
        << "left pane after " << run.what;
    EXPECT_EQ(StoredPresParam(tree, ID(ID_RIGHTLIST), PP_FONT), run.right)
        << "right pane after " << run.what;
  }
}

// Exit from the menu ends the program at once: the placement stored is the one of the
// last save, not where the frame was when the user left.
TEST(Startup, ExitYesEndsAtOnceWithoutStoring) {
  e2e::TempTree tree;
  const e2e::Result first = program::RunWithIni(
      tree, "", "wait\nresize 500 300\nwait\nmenu " ID(IDM_EXIT) "\nanswer Yes\n");
  EXPECT_EQ(first.status, 0) << first.errors;
  const std::vector<std::string> boxes = program::Boxes(first.transcript);
  ASSERT_EQ(boxes.size(), 1u) << first.transcript;
  EXPECT_EQ(program::QuotedOf(boxes[0], "text"), "       Leaving Kestrand/2, are you sure?");
  EXPECT_NE(boxes[0].find("MB_YESNO"), std::string::npos) << boxes[0];

  const e2e::Result second = program::RunWithIni(tree, "", "wait\ndump windows\n");
  EXPECT_EQ(program::FrameRect(second.transcript), (program::Rect{128, 96, 768, 576}))
      << "Exit stored the frame state:\n"
      << second.transcript;
}

TEST(Startup, ExitNoChangesNothing) {
  e2e::TempTree tree;
  const e2e::Result r = program::RunWithIni(
      tree, "", "wait\nmenu " ID(IDM_EXIT) "\nanswer No\nwait\ndump windows\n");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(program::FrameRect(r.transcript)) << "the program ended on No:\n" << r.transcript;
}

// The layout of the controls for a client of W x H; an odd width lays out as the even one.
struct LayoutCase {
  int w, h;
};

class Layout : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, PlacesEveryControl) {
  const LayoutCase& c = GetParam();
  e2e::TempTree tree;
  const e2e::Result r = program::RunWithIni(
      tree, "",
      "wait\nresize " + std::to_string(c.w) + " " + std::to_string(c.h) +
          "\nwait\ndump " ID(ID_LEFTLIST) "\ndump " ID(ID_RIGHTLIST) "\ndump " ID(ID_LEFTSUM) "\ndump " ID(ID_RIGHTSUM) "\ndump " ID(ID_LEFTPATH) "\ndump " ID(ID_RIGHTPATH) "\ndump " ID(ID_CMDLINE) "\n"
          "dump " ID(ID_CURDIR) "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  struct Expected {
    int id;
    program::Rect rect;
  };
  const Expected expected[] = {
      {ID_LEFTLIST, {3, 3, 295, 266}},  {ID_RIGHTLIST, {302, 3, 295, 266}},
      {ID_LEFTSUM, {3, 271, 295, 24}},  {ID_RIGHTSUM, {302, 271, 295, 24}},
      {ID_LEFTPATH, {3, 295, 295, 24}}, {ID_RIGHTPATH, {302, 295, 295, 24}},
      {ID_CMDLINE, {3, 271, 400, 100}}, {ID_CURDIR, {3, 373, 400, 24}},
  };
  for (const Expected& e : expected) {
    const program::Dump d = LastDump(r.transcript, e.id);
    EXPECT_EQ((program::Rect{d.field("x"), d.field("y"), d.field("cx"), d.field("cy")}), e.rect)
        << "control " << e.id << " at a client of " << c.w << " x " << c.h << ": " << d.head;
  }
}

INSTANTIATE_TEST_SUITE_P(All, Layout,
                         testing::Values(LayoutCase{600, 400}, LayoutCase{601, 400}));

}  // namespace
