// SPDX-License-Identifier: GPL-3.0-or-later
// tests/desktop/desktop_test.cpp: the real program under a real window manager (on Xvfb),
// driven with xdotool, its windows read back with xprop and xwininfo: dialogs that
// keep the focus and stay above their frame, placement that holds over restarts at scale 1
// and 2, a maximised frame that comes back maximised, the mouse wheel, double clicks that
// need both clicks on one line, and a real name's tooltip under the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "support/window_ids.h"
#include "x_desktop.h"

namespace {

using namespace desktop;
using namespace std::chrono_literals;

// Writes a window id in lowercase hex without padding, the form in which xprop prints it, so that
// it can be searched for in a property's text: 20971523 becomes 0x1400003.
std::string Id(unsigned long window) {
  std::ostringstream out;
  out << "0x" << std::hex << window;
  return out.str();
}

// Each test has a desktop of its own; without the tools (or an X server that starts) it
// cannot run.
class DesktopTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = MissingTools();
    if (!missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }

  void StartDesktop(int width = 1280, int height = 1024) {
    desktop_.emplace(width, height);
    ASSERT_TRUE(desktop_->ready())
        << "Xvfb with " << WindowManager() << " did not start: " << desktop_->failure();
  }

  // Dereferences the optional, so StartDesktop has to have run first.
  const Desktop& desk() const { return *desktop_; }

  // Left empty until StartDesktop, because the screen size differs between tests. Members are
  // destroyed in reverse order, so the workspace goes before the desktop; a Program is a local of
  // the test or of Cycle and ends before both.
  std::optional<Desktop> desktop_;
  Workspace workspace_;
};

// What the window manager offers for a dialog or a box (the buttons of its frame follow):
// never maximising, and minimising only where no hint takes it away (openbox draws the
// minimise button and a disabled maximise button on every dialog; the program shows a
// minimised dialog again at once).
void ExpectNeitherMinimisedNorMaximised(const Desktop& desk, unsigned long window,
                                        const std::string& what) {
  const std::string actions = desk.property(window, "_NET_WM_ALLOWED_ACTIONS");
  EXPECT_NE(actions.find("_NET_WM_ACTION_CLOSE"), std::string::npos)
      << what << " cannot be closed from its frame: " << actions;
  EXPECT_EQ(actions.find("MAXIMIZE"), std::string::npos)
      << what << " offers to be maximised: " << actions;
  if (WindowManager() != "openbox") {
    EXPECT_EQ(actions.find("MINIMIZE"), std::string::npos)
        << what << " offers to be minimised: " << actions;
  }
}

// --- a dialog opened together with the progress window ----------------------------------

struct DialogCase {
  const char* name;
  const char* menuKey;  // the Files menu's mnemonic for it
  ULONG dialog;
  ULONG cancel;
};

class DialogFocusTest : public DesktopTest, public testing::WithParamInterface<DialogCase> {};

TEST_P(DialogFocusTest, KeepsTheFocusAndCancelTakesOneClick) {
  const DialogCase& c = GetParam();
  std::ofstream(workspace_.drive() / "a.txt") << "a";
  ASSERT_NO_FATAL_FAILURE(StartDesktop());
  // The script runs inside the program: it waits for the dialog to open and then reports where the
  // Cancel button is. The test reads that line back further down, so it needs no fixed coordinates
  // for the button.
  Program program(
      desk(), workspace_, 1,
      {"await " + std::to_string(c.dialog), "wait", "where " + std::to_string(c.cancel)});
  ASSERT_TRUE(program.started());
  const auto frame = program.waitForFrame();
  ASSERT_TRUE(frame) << "the main window never appeared";
  desk().keys(std::string("alt+f ") + c.menuKey);
  const auto where = program.waitForLine("where ");
  ASSERT_TRUE(where) << "the " << c.name << " dialog never opened";
  std::this_thread::sleep_for(300ms);

  // The frame and the progress window share this title, so two matches mean that both are there.
  // Without the progress window there would be nothing to compete for the focus, and the count
  // below would prove nothing.
  ASSERT_GE(desk().windows("^Kestrand/2$").size(), 2u)
      << "the progress window did not open beside the " << c.name << " dialog";
  // Up to two changes in the second are accepted as the windows settling. Two windows taking the
  // focus from each other keep changing it and go past that.
  const int changes = desk().activeWindowChanges(1000ms);
  EXPECT_LE(changes, 2) << "with the " << c.name
                        << " dialog open and no input, the focus changed " << changes
                        << " times in a second: the screen flickers between the dialog and "
                           "the progress window";
  const unsigned long active = desk().activeWindow();
  EXPECT_NE(desk().property(active, "WM_TRANSIENT_FOR").find(Id(*frame)), std::string::npos)
      << "the active window is not a dialog owned by the frame";

  // The reported place is relative to the dialog, which is the active window here, so it has to be
  // converted to screen coordinates before the click.
  const auto point = program.screenPoint(active, *where);
  ASSERT_TRUE(point);
  desk().click(point->first, point->second);
  // There is one click and no retry, so a dialog that uses up the first click just to become
  // active fails here.
  EXPECT_TRUE(program.waitForLine("dialog end " + std::to_string(c.dialog), 3s))
      << "one click on Cancel did not close the " << c.name << " dialog";
}

INSTANTIATE_TEST_SUITE_P(
    All, DialogFocusTest,
    testing::Values(DialogCase{"attributes", "a", IDD_ATTRIBUTES, IDC_ATTRCANCEL},
                    DialogCase{"date and time", "d", IDD_TIMESTAMPS, IDC_TIMECANCEL}),
    [](const auto& info) {
      // Test names may hold only letters and digits, which rules out "date and time" as it stands.
      // Every key other than "a" gives DateAndTime, so a third case needs a branch of its own or
      // the names collide.
      return std::string(info.param.menuKey) == "a" ? "Attributes" : "DateAndTime";
    });

// --- the keys of the dialogs ---------------------------------------------------------------

struct DialogKeys {
  const char* name;
  const char* opening;  // the keys that open it (xdotool's names)
  const char* inside;   // the keys pressed in it
  ULONG dialog;
  ULONG result;  // the button it must end with
};

// Each dialog opens from the frame, takes the keys and ends as its button does; the frame
// has the keyboard again after it, and Alt+F4 ends the program cleanly. The attributes and
// the date dialog belong to file operations: until the operation has ended (the panes
// read again) the menu and its keys are locked, as for any operation, so the next key
// waits for the program to be idle again.
TEST_F(DesktopTest, EscCancelsTheDialogsAndEnterInADateFieldPressesOk) {
  std::ofstream(workspace_.drive() / "a.txt") << "a";
  ASSERT_NO_FATAL_FAILURE(StartDesktop());
  const DialogKeys cases[] = {
      {"new directory prompt", "F7", "Escape", IDD_PROMPT, IDC_PROMPTCANCEL},
      {"attributes", "alt+f a", "Escape", IDD_ATTRIBUTES, IDC_ATTRCANCEL},
      {"drive", "F12", "Escape", IDD_DRIVE, DID_CANCEL},
      {"date and time", "alt+f d", "Tab Return", IDD_TIMESTAMPS, IDC_TIMEOK},
  };
  // After each dialog has gone and the program waits for the user again, the script writes
  // a line the test waits for (the menu item of the dialog, as a mark).
  const ULONG marks[] = {IDM_MKDIR, IDM_ATTRIBUTES, IDM_DRIVE, IDM_TIMESTAMPS};
  std::vector<std::string> script;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string dialog = std::to_string(cases[i].dialog);
    script.insert(script.end(), {"await " + dialog, "gone " + dialog, "wait",
                                 "dump menu " + std::to_string(marks[i])});
  }
  Program program(desk(), workspace_, 1, script);
  const auto frame = program.waitForFrame();
  ASSERT_TRUE(frame) << "the main window never appeared under " << WindowManager();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const DialogKeys& c = cases[i];
    if (i > 0) {
      ASSERT_TRUE(program.waitForLine("menu " + std::to_string(marks[i - 1]) + " ", 10s))
          << "the program did not come back to the user after the " << cases[i - 1].name
          << " dialog";
    }
    ASSERT_TRUE(WaitFor([&] { return desk().activeWindow() == *frame; }, 5s))
        << "the frame did not get the keyboard back before the " << c.name << " dialog";
    desk().keys(c.opening);
    ASSERT_TRUE(program.waitForLine("dialog open " + std::to_string(c.dialog), 5s))
        << c.opening << " did not open the " << c.name << " dialog";
    ASSERT_TRUE(WaitFor(
        [&] {
          const unsigned long active = desk().activeWindow();
          return active != 0 && active != *frame &&
                 desk().property(active, "WM_TRANSIENT_FOR").find(Id(*frame)) !=
                     std::string::npos;
        },
        5s))
        << "the " << c.name << " dialog did not take the keyboard";
    std::this_thread::sleep_for(200ms);
    desk().keys(c.inside);
    const std::string ended =
        "dialog end " + std::to_string(c.dialog) + " result=" + std::to_string(c.result);
    EXPECT_TRUE(program.waitForLine(ended, 5s))
        << c.inside << " in the " << c.name << " dialog did not end it as its button does ("
        << ended << ")";
  }
  ASSERT_TRUE(
      program.waitForLine("menu " + std::to_string(marks[std::size(marks) - 1]) + " ", 10s));
  ASSERT_TRUE(WaitFor([&] { return desk().activeWindow() == *frame; }, 5s));
  desk().keys("alt+F4");
  EXPECT_EQ(program.waitExit(10s), 0) << "Alt+F4 did not end the program cleanly";
}

// --- ownership ----------------------------------------------------------------------------

TEST_F(DesktopTest, DialogIsTransientForTheFrameAndStaysAboveItWhenTheFrameIsClicked) {
  std::ofstream(workspace_.drive() / "a.txt") << "a";
  ASSERT_NO_FATAL_FAILURE(StartDesktop());
  Program program(desk(), workspace_, 1,
                  {"await " + std::to_string(IDD_ATTRIBUTES), "wait",
                   "where " + std::to_string(IDC_ATTRCANCEL)});
  const auto frame = program.waitForFrame();
  ASSERT_TRUE(frame) << "the main window never appeared";
  desk().keys("alt+f a");
  ASSERT_TRUE(program.waitForLine("where ")) << "the attributes dialog never opened";
  std::this_thread::sleep_for(300ms);
  const unsigned long dialog = desk().activeWindow();
  ASSERT_NE(dialog, *frame) << "the dialog did not take the focus";
  EXPECT_NE(desk().property(dialog, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"),
            std::string::npos)
      << "the window manager does not know the dialog as a dialog";
  EXPECT_NE(desk().property(dialog, "_NET_WM_STATE").find("_NET_WM_STATE_SKIP_TASKBAR"),
            std::string::npos)
      << "the dialog gets a taskbar button of its own beside the frame's";
  ExpectNeitherMinimisedNorMaximised(desk(), dialog, "the dialog");

  // A click on the disabled frame, away from the dialog.
  const auto f = desk().geometry(*frame);
  ASSERT_TRUE(f);
  desk().click(f->x + 30, f->y + f->height - 30);
  std::this_thread::sleep_for(500ms);
  const auto stack = desk().stacking();
  const auto frameAt = std::find(stack.begin(), stack.end(), *frame);
  const auto dialogAt = std::find(stack.begin(), stack.end(), dialog);
  ASSERT_NE(frameAt, stack.end());
  ASSERT_NE(dialogAt, stack.end());
  EXPECT_GT(dialogAt, frameAt)
      << "after a click on the main window the open dialog is behind it: the program "
         "looks frozen";
  EXPECT_EQ(desk().activeWindow(), dialog)
      << "a click on the disabled main window does not bring its dialog forward";

  // Minimised (as the window manager's own button would; openbox takes the frame and the
  // progress window with it), it comes straight back: the frame stays disabled meanwhile
  // and nothing else would bring the dialog back. The keyboard is the dialog's again.
  desk().tool({"xdotool", "windowminimize", std::to_string(dialog)});
  EXPECT_TRUE(WaitFor(
      [&] {
        return desk().tool({"xwininfo", "-id", std::to_string(dialog)}).find("IsViewable") !=
               std::string::npos;
      },
      3s))
      << "the minimised dialog stayed hidden, its frame disabled behind it";
  EXPECT_TRUE(WaitFor(
      [&] {
        const auto now = desk().stacking();
        return desk().activeWindow() == dialog && !now.empty() && now.back() == dialog;
      },
      3s))
      << "after the minimised dialog came back, the keyboard or the top of the stack went to "
         "another window (active "
      << Id(desk().activeWindow()) << ", dialog " << Id(dialog) << ")";
}

TEST_F(DesktopTest, AMessageBoxWithoutATitleIsAModalDialogNamedForTheProgram) {
  ASSERT_NO_FATAL_FAILURE(StartDesktop());
  Program program(desk(), workspace_, 1, {});
  const auto frame = program.waitForFrame();
  ASSERT_TRUE(frame) << "the main window never appeared";
  desk().keys("alt+f x");  // Exit asks first, in a box without a title
  unsigned long box = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        box = desk().activeWindow();
        return box != 0 && box != *frame;
      },
      5s))
      << "the exit question never took the focus";
  EXPECT_NE(desk().property(box, "WM_NAME").find("\"Kestrand/2\""), std::string::npos)
      << "the window manager shows the box as " << desk().property(box, "WM_NAME");
  EXPECT_NE(desk().property(box, "WM_TRANSIENT_FOR").find(Id(*frame)), std::string::npos)
      << "the box does not belong to the frame";
  EXPECT_NE(desk().property(box, "_NET_WM_STATE").find("_NET_WM_STATE_MODAL"),
            std::string::npos)
      << "the window manager does not know the box as modal";
  ExpectNeitherMinimisedNorMaximised(desk(), box, "the box");
  desk().keys("Escape");
  desk().keys("alt+f x Return");
  EXPECT_EQ(program.waitExit(10s), 0) << "Yes in the exit question did not end the program";
}

TEST_F(DesktopTest, APaletteStaysAboveTheFrame) {
  ASSERT_NO_FATAL_FAILURE(StartDesktop());
  Program program(desk(), workspace_, 1, {});
  const auto frame = program.waitForFrame();
  ASSERT_TRUE(frame) << "the main window never appeared";
  desk().keys("ctrl+alt+c");
  std::vector<unsigned long> palettes;
  ASSERT_TRUE(WaitFor(
      [&] {
        // The pattern is tied to the start of the title only, so a palette whose title goes on
        // after these words is found too.
        palettes = desk().windows("^Colour palette");
        return !palettes.empty();
      },
      5s))
      << "Ctrl+Alt+C opened no colour palette";
  const unsigned long palette = palettes.front();
  EXPECT_NE(desk().property(palette, "WM_TRANSIENT_FOR").find(Id(*frame)), std::string::npos)
      << "the palette does not belong to the frame";
  const auto f = desk().geometry(*frame);
  ASSERT_TRUE(f);
  desk().click(f->x + f->width - 40, f->y + f->height - 40);
  std::this_thread::sleep_for(500ms);
  const auto stack = desk().stacking();
  const auto frameAt = std::find(stack.begin(), stack.end(), *frame);
  const auto paletteAt = std::find(stack.begin(), stack.end(), palette);
  ASSERT_NE(frameAt, stack.end());
  // A window that the window manager does not manage is missing from the stacking list, which is
  // how this check tells.
  ASSERT_NE(paletteAt, stack.end()) << "the window manager does not manage the palette";
  EXPECT_GT(paletteAt, frameAt) << "after a click on the frame the palette fell behind it";
}

// --- placement ----------------------------------------------------------------------------

struct PlacementCase {
  // The scale is handed to the program, while the width and height set the size of the virtual
  // screen it runs on.
  int scale;
  int width, height;  // the screen
};

class PlacementTest : public DesktopTest, public testing::WithParamInterface<PlacementCase> {
 protected:
  // One start of the program and a close with Alt+F4; the frame's place while it ran.
  std::optional<Geometry> Cycle(bool maximize = false) {
    Program program(desk(), workspace_, GetParam().scale, {});
    const auto frame = program.waitForFrame();
    if (!frame) return std::nullopt;
    const auto g = desk().geometry(*frame);
    lastMaximized_ =
        desk().property(*frame, "_NET_WM_STATE").find("MAXIMIZED_VERT") != std::string::npos;
    if (maximize && g) {
      desk().setMaximized(*frame, true);
      WaitFor(
          [&] {
            return desk().property(*frame, "_NET_WM_STATE").find("MAXIMIZED_VERT") !=
                   std::string::npos;
          },
          3s);
      std::this_thread::sleep_for(300ms);
    }
    desk().tool({"xdotool", "windowactivate", "--sync", std::to_string(*frame)});
    desk().keys("alt+F4");
    if (program.waitExit(10s) != 0) return std::nullopt;
    return g;
  }

  bool lastMaximized_ = false;
};

// The starts share one workspace and with it the stored profile. Each place is compared with the
// first and not with the one before, so a small shift at every start adds up and is reported with
// its full size.
TEST_P(PlacementTest, FiveStartsGiveTheSamePlace) {
  ASSERT_NO_FATAL_FAILURE(StartDesktop(GetParam().width, GetParam().height));
  std::vector<Geometry> places;
  for (int i = 0; i < 5; ++i) {
    const auto g = Cycle();
    ASSERT_TRUE(g) << "start " << i + 1 << " did not show the frame or did not end cleanly";
    places.push_back(*g);
  }
  for (size_t i = 1; i < places.size(); ++i) {
    EXPECT_EQ(places[i], places[0])
        << "start " << i + 1 << " opened the frame at " << places[i].x << "," << places[i].y
        << " " << places[i].width << "x" << places[i].height << " instead of " << places[0].x
        << "," << places[0].y << " " << places[0].width << "x" << places[0].height;
  }
}

TEST_P(PlacementTest, AnUnreachableStoredPlaceComesBackOnTheScreen) {
  ASSERT_NO_FATAL_FAILURE(StartDesktop(GetParam().width, GetParam().height));
  // The first start is needed for its profile: the "pos" line it leaves behind is what gets
  // replaced below.
  ASSERT_TRUE(Cycle()) << "the first start did not store a place";
  // A place stored for a larger screen: far below the top and larger than this screen.
  std::ifstream in(workspace_.profile());
  std::stringstream text;
  text << in.rdbuf();
  // The pattern takes everything after "pos " up to the end of the line and leaves the rest of the
  // profile alone. The new size, 2440 by 1920, is larger than both screens in use, so moving the
  // frame is not enough; it has to shrink too.
  const std::string damaged =
      std::regex_replace(text.str(), std::regex("pos [^\n]*"), "pos 900 -700 2440 1920");
  std::ofstream(workspace_.profile()) << damaged;

  Program program(desk(), workspace_, GetParam().scale, {});
  const auto frame = program.waitForFrame();
  ASSERT_TRUE(frame);
  const auto g = desk().geometry(*frame);
  const auto extents = desk().frameExtents(*frame);
  ASSERT_TRUE(g);
  ASSERT_EQ(extents.size(), 4u);
  EXPECT_GE(g->y - extents[2], 0) << "the frame's title bar is above the screen, out of reach";
  EXPECT_GE(g->x - extents[0], 0) << "the frame's left edge is off the screen";
  // The right and bottom extents are added because the decoration has to fit on the screen as well
  // as the window inside it.
  EXPECT_LE(g->x + g->width + extents[1], GetParam().width)
      << "the frame reaches past the screen's right edge";
  EXPECT_LE(g->y + g->height + extents[3], GetParam().height)
      << "the frame reaches past the screen's bottom";
}

TEST_P(PlacementTest, AFrameClosedMaximisedComesBackMaximised) {
  ASSERT_NO_FATAL_FAILURE(StartDesktop(GetParam().width, GetParam().height));
  // The first cycle maximises the frame and closes it in that state. The second only starts and
  // closes, and it is the one whose start sets lastMaximized_ for the check.
  const auto normal = Cycle(true);
  ASSERT_TRUE(normal) << "the first start did not end cleanly";
  const auto again = Cycle();
  ASSERT_TRUE(again);
  EXPECT_TRUE(lastMaximized_) << "the frame closed maximised came back not maximised";
}

TEST_P(PlacementTest, UnMaximisingAfterAMaximisedRestartGivesTheEarlierPlace) {
  ASSERT_NO_FATAL_FAILURE(StartDesktop(GetParam().width, GetParam().height));
  const auto normal = Cycle(true);
  ASSERT_TRUE(normal) << "the first start did not end cleanly";
  Program program(desk(), workspace_, GetParam().scale, {});
  const auto frame = program.waitForFrame();
  ASSERT_TRUE(frame);
  ASSERT_TRUE(WaitFor(
      [&] {
        const std::string state = desk().property(*frame, "_NET_WM_STATE");
        return state.find("MAXIMIZED_VERT") != std::string::npos &&
               state.find("MAXIMIZED_HORZ") != std::string::npos;
      },
      5s))
      << "the frame closed maximised came back not maximised";
  std::this_thread::sleep_for(300ms);
  desk().setMaximized(*frame, false);
  std::optional<Geometry> back;
  const bool same = WaitFor(
      [&] {
        back = desk().geometry(*frame);
        return back && *back == *normal;
      },
      5s);
  ASSERT_TRUE(back);
  EXPECT_TRUE(same) << "un-maximised after the restart, the frame went to " << back->x << ","
                    << back->y << " " << back->width << "x" << back->height << " instead of "
                    << normal->x << "," << normal->y << " " << normal->width << "x"
                    << normal->height << ", where it was before it was maximised";
}

INSTANTIATE_TEST_SUITE_P(All, PlacementTest,
                         testing::Values(PlacementCase{1, 1280, 1024},
                                         PlacementCase{2, 2048, 1536}),
                         [](const auto& info) {
                           // The name holds only the scale, so two cases with the same scale would
                           // collide.
                           return "Scale" + std::to_string(info.param.scale);
                         });

// One start at a scale and a close with Alt+F4; the frame's place while it ran.
std::optional<Geometry> StartAndClose(const Desktop& desk, const Workspace& workspace,
                                      int scale) {
  Program program(desk, workspace, scale, {});
  const auto frame = program.waitForFrame();
  if (!frame) return std::nullopt;
  const auto g = desk.geometry(*frame);
  desk.tool({"xdotool", "windowactivate", "--sync", std::to_string(*frame)});
  desk.keys("alt+F4");
  if (program.waitExit(10s) != 0) return std::nullopt;
  return g;
}

// The place is kept on the screen, whatever scale the program was closed at.
TEST_F(DesktopTest, AScaleTwoRunBetweenTwoScaleOneRunsKeepsThePlace) {
  ASSERT_NO_FATAL_FAILURE(StartDesktop(2048, 1536));
  const auto first = StartAndClose(desk(), workspace_, 1);
  ASSERT_TRUE(first) << "the first start at scale 1 did not show the frame or end cleanly";
  const auto doubled = StartAndClose(desk(), workspace_, 2);
  ASSERT_TRUE(doubled) << "the start at scale 2 did not show the frame or end cleanly";
  const auto again = StartAndClose(desk(), workspace_, 1);
  ASSERT_TRUE(again) << "the second start at scale 1 did not show the frame or end cleanly";
  for (const auto& [name, g] :
       {std::pair{"at scale 2", *doubled}, {"at scale 1 again", *again}}) {
    EXPECT_EQ(g, *first) << name << " the frame opened at " << g.x << "," << g.y << " "
                         << g.width << "x" << g.height << " instead of " << first->x << ","
                         << first->y << " " << first->width << "x" << first->height
                         << ", where it was closed";
  }
}

// --- the mouse in a pane ------------------------------------------------------------------

int Number(const std::string& line, const std::string& name) {
  // The space before the name keeps "top" from matching the end of a longer name. From " top=6"
  // this gives 6; a line without the name gives -1, so a missing field fails a comparison with 0
  // or 6.
  std::smatch m;
  return std::regex_search(line, m, std::regex(" " + name + "=(-?\\d+)")) ? std::stoi(m[1])
                                                                          : -1;
}

TEST_F(DesktopTest, TheWheelScrollsAPaneThreeLinesANotch) {
  for (int i = 0; i < 200; ++i) {
    std::ofstream(workspace_.drive() / ("f" + std::to_string(1000 + i) + ".txt")) << i;
  }
  ASSERT_NO_FATAL_FAILURE(StartDesktop());
  Program program(desk(), workspace_, 1,
                  {"wait", "where " + std::to_string(ID_LEFTLIST), "dump " ID(ID_LEFTLIST),
                   "await " + std::to_string(IDD_DRIVE), "dump " ID(ID_LEFTLIST)});
  const auto frame = program.waitForFrame();
  ASSERT_TRUE(frame);
  const auto where = program.waitForLine("where ");
  ASSERT_TRUE(where);
  const auto before = program.waitForLine("101 WC_LISTBOX");
  ASSERT_TRUE(before);
  ASSERT_EQ(Number(*before, "top"), 0);
  const auto point = program.screenPoint(*frame, *where);
  ASSERT_TRUE(point);
  desk().tool({"xdotool", "mousemove", std::to_string(point->first),
               std::to_string(point->second), "click", "5", "click", "5"});
  std::this_thread::sleep_for(300ms);
  desk().keys("F12");
  ASSERT_TRUE(program.waitForLine("dialog open " + std::to_string(IDD_DRIVE)));
  std::optional<std::string> after;
  WaitFor(
      [&] {
        std::ifstream in(workspace_.transcript());
        int seen = 0;
        for (std::string line; std::getline(in, line);) {
          if (line.rfind("101 WC_LISTBOX", 0) == 0 && ++seen == 2) after = line;
        }
        return after.has_value();
      },
      10s);
  ASSERT_TRUE(after);
  EXPECT_EQ(Number(*after, "top"), 6)
      << "two notches of the wheel down over a pane of 200 files scrolled it to line "
      << Number(*after, "top") << " instead of 6";
}

// Real names on a real screen: the pane shows them beside their aliases (the dump's
// name=), and the pointer moved by the X server onto a line whose name is cut brings up
// the tooltip with the whole name.
TEST_F(DesktopTest, ThePointerOnALineShowsItsWholeRealName) {
  const std::string longName =
      "IMG_2024 0612 \xC3\x89t\xC3\xA9 0001, the whole family at the lake on the first warm "
      "evening of the year \xE6\x8A\xA5\xE5\x91\x8A.jpg";
  std::ofstream(workspace_.drive() / longName) << "photo";
  ASSERT_NO_FATAL_FAILURE(StartDesktop());
  Program program(desk(), workspace_, 1,
                  {"wait", "dump " ID(ID_LEFTLIST), "where " ID(ID_LEFTLIST) " 0",
                   "await 32816", "dump 32816"});
  const auto frame = program.waitForFrame();
  ASSERT_TRUE(frame);
  const auto item = program.waitForLine("  0 ");
  ASSERT_TRUE(item);
  EXPECT_NE(item->find(" name=\"" + longName + "\""), std::string::npos)
      << "the pane does not show the real name beside the line: " << *item;
  const auto where = program.waitForLine("where ");
  ASSERT_TRUE(where);
  const auto point = program.screenPoint(*frame, *where);
  ASSERT_TRUE(point);
  desk().tool({"xdotool", "mousemove", std::to_string(point->first + 3),
               std::to_string(point->second)});
  const auto tip = program.waitForLine("32816 #ToolTip", 10s);
  ASSERT_TRUE(tip) << "no tooltip came up with the pointer on the line";
  EXPECT_NE(tip->find("text=\"" + longName + "\""), std::string::npos) << *tip;
}

struct ClickCase {
  const char* name;
  bool sameLine;   // the second click on the line of the first, else on the next line
  bool ctrl;       // the second click with Ctrl
  bool entersSub;  // a double click on the folder on the first line enters it
};

class ClickTest : public DesktopTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(ClickTest, ADoubleClickNeedsBothClicksOnOneLine) {
  const ClickCase& c = GetParam();
  // Two folders on the first two lines: entering either shows its file.
  std::filesystem::create_directory(workspace_.drive() / "sub");
  std::ofstream(workspace_.drive() / "sub" / "inner.txt") << "x";
  std::filesystem::create_directory(workspace_.drive() / "sub2");
  std::ofstream(workspace_.drive() / "sub2" / "other.txt") << "x";
  for (const char* name : {"b.txt", "c.txt", "d.txt"}) {
    std::ofstream(workspace_.drive() / name) << name;
  }
  ASSERT_NO_FATAL_FAILURE(StartDesktop());
  Program program(desk(), workspace_, 1,
                  {"wait", "where " ID(ID_LEFTLIST) " 0", "where " ID(ID_LEFTLIST) " 1",
                   "await " + std::to_string(IDD_DRIVE), "dump " ID(ID_LEFTLIST)});
  const auto frame = program.waitForFrame();
  ASSERT_TRUE(frame);
  const auto first = program.waitForLine("where " ID(ID_LEFTLIST) " 0");
  const auto second = program.waitForLine("where " ID(ID_LEFTLIST) " 1");
  ASSERT_TRUE(first && second);
  const auto p0 = program.screenPoint(*frame, *first);
  const auto p1 = program.screenPoint(*frame, *(c.sameLine ? first : second));
  ASSERT_TRUE(p0 && p1);
  desk().click(p0->first, p0->second);
  std::this_thread::sleep_for(200ms);
  desk().click(p1->first, p1->second, c.ctrl ? "ctrl" : "");
  std::this_thread::sleep_for(700ms);
  desk().keys("F12");
  const auto dump = program.waitForLine("101 WC_LISTBOX");
  ASSERT_TRUE(dump);
  std::ifstream in(workspace_.transcript());
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const bool entered =
      std::regex_search(all, std::regex("(inner|other) *\\.txt", std::regex::icase));
  EXPECT_EQ(entered, c.entersSub)
      << c.name << (entered ? ": a folder was entered" : ": the folder was not entered") << "\n"
      << all;
}

INSTANTIATE_TEST_SUITE_P(
    All, ClickTest,
    testing::Values(ClickCase{"a click and a Ctrl+click on the next line", false, true, false},
                    ClickCase{"two clicks on two lines", false, false, false},
                    ClickCase{"two quick clicks on one line", true, false, true}),
    [](const auto& info) {
      // The name is built from the two flags, so each combination of line and Ctrl can appear only
      // once among the cases.
      return std::string(info.param.sameLine ? "SameLine" : "NextLine") +
             (info.param.ctrl ? "WithCtrl" : "");
    });

}  // namespace
