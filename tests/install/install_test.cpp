// SPDX-License-Identifier: GPL-3.0-or-later
// tests/install/install_test.cpp: the program installed as a Linux desktop program: every
// file where the GNU folders put it (DESTDIR honoured), the desktop entry, the icons, the
// manual pages, --help and --version of the installed program, and the Debian package.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "install/tool_run.h"
#include "platform/pm/resources.h"
#include "res/kestrand.h"
#include "support/case_name.h"
#include "support/e2e.h"

namespace {

namespace fs = std::filesystem;
using e2e::ReadFile;
using install::FilesBelow;
using install::RunTool;
using install::ToolResult;

// Installs the build into a temporary DESTDIR, or packs it with cpack, and examines the result
// from outside with host tools such as man, desktop-file-validate and dpkg-deb. The tests share no
// files: an Install object makes its own tree, and a test checks its result before reading through
// at(). The icon sizes here feed ExpectedFiles, the desktop entry test and the pixel test, while
// ExpectedFiles serves both the install and the package, so a new installed file is added there
// once for both.
const int kIconSizes[] = {16, 32, 48, 64, 128, 256};

// The files an install under prefix puts in place, relative to DESTDIR.
std::vector<std::string> ExpectedFiles(const std::string& prefix, const std::string& etc) {
  // Both arguments must begin with a slash, which substr(1) drops because FilesBelow gives
  // relative paths: /usr/local becomes usr/local/, and the first entry usr/local/bin/kestrand.
  const std::string p = prefix.substr(1) + "/";
  std::vector<std::string> files = {
      p + "bin/kestrand",
      p + "bin/kestrand-cmd",
      etc.substr(1) + "/xdg/kestrand/kestrand.ini",
      p + "share/applications/kestrand.desktop",
      p + "share/doc/kestrand/copyright",
      p + "share/doc/kestrand/kestrand.ini",
      p + "share/man/man1/kestrand.1.gz",
      p + "share/man/man1/kestrand-cmd.1.gz",
  };
  for (int size : kIconSizes) {
    const std::string side = std::to_string(size);
    files.push_back(p + "share/icons/hicolor/" + side + "x" + side + "/apps/kestrand.png");
  }
  std::sort(files.begin(), files.end());
  return files;
}

// cmake --install of this build into a fresh DESTDIR.
struct Install {
  // Must stay the first member: members are initialised in the order of declaration, and destdir
  // asks tree for its path.
  e2e::TempTree tree;
  std::string destdir = tree.path("destdir").string();
  ToolResult result;

  // A constructor cannot hold an ASSERT, so a failed install is left in result and the caller has
  // to check status before it reads a file below destdir.
  explicit Install(const std::string& prefix) {
    result = RunTool({CMAKE_COMMAND, "--install", KESTRAND_BUILD_DIR, "--prefix", prefix},
                     {{"DESTDIR", destdir}});
  }
  // path must begin with a slash and is joined as text; fs::path's operator/ would drop destdir
  // when the right side is absolute.
  std::string at(const std::string& path) const { return destdir + path; }
};

struct PrefixCase {
  const char* name;
  const char* prefix;
  const char* etc;  // the system configuration folder GNUInstallDirs gives the prefix
};

class InstallUnder : public testing::TestWithParam<PrefixCase> {};

TEST_P(InstallUnder, PutsEveryFileInItsGnuFolder) {
  const PrefixCase& c = GetParam();
  Install install(c.prefix);
  ASSERT_EQ(install.result.status, 0) << install.result.out << install.result.err;
  // Compares the whole list, so a file too many fails the test just as a missing one does.
  EXPECT_EQ(FilesBelow(install.destdir), ExpectedFiles(c.prefix, c.etc))
      << "cmake --install --prefix " << c.prefix << " with DESTDIR";
  const std::string sample = ReadFile(KESTRAND_SOURCE_DIR "/src/res/kestrand.ini");
  EXPECT_EQ(ReadFile(install.at(std::string(c.etc) + "/xdg/kestrand/kestrand.ini")), sample)
      << "the system-wide configuration is not the commented sample";
  const std::string copyright =
      ReadFile(install.at(std::string(c.prefix) + "/share/doc/kestrand/copyright"));
  // rfind with position 0 can match at the very start and nowhere else, which makes it a
  // starts-with test; the format line has to be the first line.
  EXPECT_EQ(
      copyright.rfind(
          "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
      0u)
      << "the copyright file is not in Debian's machine-readable form";
  EXPECT_NE(copyright.find("\nLicense: GPL-3.0-or-later\n"), std::string::npos)
      << "the copyright file does not name the licence";
  EXPECT_NE(
      ReadFile(KESTRAND_SOURCE_DIR "/LICENSE")
          .find("GNU GENERAL PUBLIC LICENSE\n                       Version 3, 29 June 2007"),
      std::string::npos)
      << "LICENSE does not hold the GNU General Public License version 3";
  for (const char* program : {"kestrand", "kestrand-cmd"}) {
    const fs::perms perms =
        fs::status(install.at(std::string(c.prefix) + "/bin/" + program)).permissions();
    EXPECT_NE(perms & fs::perms::others_exec, fs::perms::none)
        << program << " is installed without the right to run it";
  }
}

// The three prefixes take different paths through GNUInstallDirs: /usr moves the configuration out
// to /etc, /usr/local keeps it below the prefix, and /opt/kestrand moves it to /etc/opt/kestrand.
INSTANTIATE_TEST_SUITE_P(All, InstallUnder,
                         testing::Values(PrefixCase{"Usr", "/usr", "/etc"},
                                         PrefixCase{"UsrLocal", "/usr/local", "/usr/local/etc"},
                                         PrefixCase{"Opt", "/opt/kestrand",
                                                    "/etc/opt/kestrand"}),
                         case_name::ByName());

// The lines "Key=value" of a desktop entry's main group, the value of key.
std::string EntryValue(const std::string& entry, const std::string& key) {
  // The equals sign is part of the match, so Name does not take Name[de]=, and matching at
  // position 0 keeps GenericName= out too. The first hit wins.
  for (const std::string& line : e2e::Lines(entry)) {
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return "";
}

TEST(DesktopEntry, ValidatesAndNamesTheInstalledProgramAndIcon) {
  Install install("/usr");
  ASSERT_EQ(install.result.status, 0) << install.result.err;
  const std::string path = install.at("/usr/share/applications/kestrand.desktop");
  const ToolResult check = RunTool({"desktop-file-validate", path});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  // Warnings and hints leave the tool's status at 0, so silence is demanded as well.
  EXPECT_EQ(check.out + check.err, "") << "desktop-file-validate reports on the entry";

  const std::string entry = ReadFile(path);
  EXPECT_EQ(EntryValue(entry, "Name"), "Kestrand/2");
  EXPECT_NE(EntryValue(entry, "Comment"), "");
  EXPECT_EQ(EntryValue(entry, "Categories"), "System;FileTools;FileManager;");
  EXPECT_EQ(EntryValue(entry, "Exec"), "kestrand")
      << "a file dropped on the launcher would become the program's configuration file";
  EXPECT_TRUE(fs::exists(install.at("/usr/bin/kestrand")));
  // The icon name from the entry builds the paths, so the entry and the installed pictures must
  // agree; an empty Icon gives apps/.png and fails.
  const std::string icon = EntryValue(entry, "Icon");
  for (int size : kIconSizes) {
    const std::string side = std::to_string(size);
    EXPECT_TRUE(fs::exists(
        install.at("/usr/share/icons/hicolor/" + side + "x" + side + "/apps/" + icon + ".png")))
        << "the desktop shows no icon at " << side << " px for Icon=" << icon;
  }
}

// Pixels in rows from the top without padding, four bytes each in the order red, green, blue,
// alpha. Width 0 means that the file could not be read.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
};

// Uses libpng's simplified interface in its fixed order: version set, header read, format chosen,
// pixels decoded. On failure the Image comes back with its zeros, which the caller catches by
// comparing the width.
Image ReadRgba(const std::string& path) {
  Image image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
  // Has to come after the header is read, which fills in the file's own format, and before
  // PNG_IMAGE_SIZE, which computes from it: a 16 by 16 icon needs 16 * 16 * 4 = 1024 bytes.
  png.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
    image = {static_cast<int>(png.width), static_cast<int>(png.height), std::move(pixels)};
  }
  png_image_free(&png);
  return image;
}

// Each icon is the program's window icon: at whole multiples of its size every pixel
// shows the icon's own pixel (transparent where the icon has its mask); smaller ones keep
// the transparent margin and an opaque middle.
TEST(Icons, AreTheProgramsOwnIconAtEverySize) {
  Install install("/usr");
  ASSERT_EQ(install.result.status, 0) << install.result.err;
  const ResourceModule& module = ProgramResources();
  ASSERT_GT(module.iconCount, 0u);
  const IconRes& icon = module.icons[0];
  ASSERT_EQ(icon.id, ID_RESOURCES);
  for (int size : kIconSizes) {
    const std::string side = std::to_string(size);
    const Image image = ReadRgba(
        install.at("/usr/share/icons/hicolor/" + side + "x" + side + "/apps/kestrand.png"));
    // ReadRgba leaves width 0 on failure; stopping here also keeps the lambda below from indexing
    // an empty or smaller pixel vector.
    ASSERT_EQ(image.width, size) << side << " px icon is missing or no PNG";
    ASSERT_EQ(image.height, size);
    // A pixel takes four bytes and alpha is the last: at size 16, x = 1 and y = 2 give (2 * 16 +
    // 1) * 4 + 3 = 135.
    auto alpha = [&](int x, int y) { return image.rgba[(size_t(y) * size + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0) << side << " px: the corner is not transparent";
    EXPECT_EQ(alpha(size / 2, size / 2), 255) << side << " px: the middle is not opaque";
    // Sizes below the icon's width leave a remainder and are skipped, as are uneven scales. With
    // an icon 32 wide, 48 leaves 16 and is skipped, while 64 gives factor 2.
    if (size % icon.width != 0) continue;
    const int factor = size / icon.width;
    int wrong = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        // With factor 2, the pixels 0 and 1 both read cell 0. The row index runs as far as the
        // column index, so the icon must be at least as high as it is wide.
        const char cell = icon.rows[y / factor][x / factor];
        const unsigned char* px = &image.rgba[(size_t(y) * size + x) * 4];
        // A masked cell is judged by alpha alone, and must be sorted out first: its dot lies below
        // 0 in ASCII and would give the palette index -2.
        if (cell == '.') {
          wrong += px[3] != 0;
          continue;
        }
        // Cells are digits or capital letters: 7 gives 7, and C gives 67 - 65 + 10 = 12.
        const int index = cell <= '9' ? cell - '0' : cell - 'A' + 10;
        const ULONG rgb = icon.palette[index];
        // The palette holds red in the highest of three bytes: 0xFF8000 expects the bytes 255,
        // 128, 0 and alpha 255. The chain of conditions counts a pixel once, however many of its
        // channels differ.
        wrong += px[3] != 255 || px[0] != ((rgb >> 16) & 0xFF) ||
                 px[1] != ((rgb >> 8) & 0xFF) || px[2] != (rgb & 0xFF);
      }
    }
    EXPECT_EQ(wrong, 0) << side << " px: pixels that differ from the window icon";
  }
}

struct PageCase {
  const char* page;
  std::vector<std::string> mentions;  // what a reader must find in it
};

class ManualPage : public testing::TestWithParam<PageCase> {};

TEST_P(ManualPage, RendersWithoutWarningsAndCoversItsSubject) {
  const PageCase& c = GetParam();
  Install install("/usr");
  ASSERT_EQ(install.result.status, 0) << install.result.err;
  // -l reads the given file instead of searching the manual path, so a page already on the host is
  // not shown. The fixed width and locale make line breaks and characters independent of the
  // terminal, and cat keeps a pager from waiting.
  const ToolResult man = RunTool(
      {"man", "--warnings", "-l", install.at("/usr/share/man/man1/") + c.page},
      {{"MANWIDTH", "80"}, {"MANPAGER", "cat"}, {"PAGER", "cat"}, {"LC_ALL", "C.UTF-8"}});
  EXPECT_EQ(man.status, 0) << man.err;
  EXPECT_EQ(man.err, "") << "man --warnings reports on " << c.page;
  EXPECT_NE(man.out.find("Kestrand/2 " KESTRAND_VERSION), std::string::npos)
      << c.page << " does not show the version of the program";
  for (const std::string& word : c.mentions) {
    EXPECT_NE(man.out.find(word), std::string::npos) << c.page << " does not mention " << word;
  }
}

INSTANTIATE_TEST_SUITE_P(All, ManualPage,
                         testing::Values(PageCase{"kestrand.1.gz",
                                                  {"SYNOPSIS",
                                                   "KEYS",
                                                   "CONFIGURATION FILE",
                                                   "ENVIRONMENT",
                                                   "FILES",
                                                   "EXIT STATUS",
                                                   "--help",
                                                   "--version",
                                                   "dele",
                                                   "upco",
                                                   "plus",
                                                   "info",
                                                   "fils",
                                                   "ppro",
                                                   "pcom",
                                                   "para",
                                                   "dirl",
                                                   "dirr",
                                                   "sort",
                                                   "cf01",
                                                   "cn01",
                                                   "entr",
                                                   "XDG_CONFIG_HOME",
                                                   "XDG_CONFIG_DIRS",
                                                   "KESTRAND_DRIVES",
                                                   "KESTRAND_PROFILE",
                                                   "KESTRAND_CMD",
                                                   "KESTRAND_BACKEND",
                                                   "KESTRAND_SCALE",
                                                   "KESTRAND_SCREEN",
                                                   "KESTRAND_SCRIPT",
                                                   "KESTRAND_TRANSCRIPT",
                                                   "KESTRAND_CONSOLE",
                                                   "KESTRAND_CONSOLE_LOG",
                                                   "/etc/xdg/kestrand/kestrand.ini",
                                                   "~/.config/kestrand/kestrand.ini",
                                                   "F5",
                                                   "Ctrl+R"}},
                                         PageCase{"kestrand-cmd.1.gz",
                                                  {"SYNOPSIS", "COMMANDS", "EXIT STATUS", "/C",
                                                   "CD", "DIR", "EXIT", "KESTRAND_DRIVES"}}),
                         [](const testing::TestParamInfo<PageCase>& info) {
                           return std::string(info.param.page).find("-cmd") != std::string::npos
                                      ? "Interpreter"
                                      : "Program";
                         });

// --help and --version of the installed program: the answer on standard output, status 0,
// no display needed and no window made.
struct AnswerCase {
  const char* name;
  const char* argument;
  const char* begins;
};

class InstalledProgram : public testing::TestWithParam<AnswerCase> {};

TEST_P(InstalledProgram, AnswersWithoutDisplay) {
  const AnswerCase& c = GetParam();
  Install install("/usr");
  ASSERT_EQ(install.result.status, 0) << install.result.err;
  // RunTool removes a variable whose value is empty, so the program finds neither a display nor a
  // chosen backend, whatever the test itself runs under.
  const std::map<std::string, std::string> noDisplay = {
      {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"KESTRAND_BACKEND", ""}};
  const ToolResult r = RunTool({install.at("/usr/bin/kestrand"), c.argument}, noDisplay);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "") << "kestrand " << c.argument << " wrote to standard error";
  EXPECT_EQ(r.out.rfind(c.begins, 0), 0u) << "kestrand " << c.argument << " printed:\n"
                                          << r.out;
  EXPECT_TRUE(!r.out.empty() && r.out.back() == '\n') << r.out;

  // Writes to /dev/full fail with no space left. Buffered output may meet that error first when it
  // is flushed, so the program has to check the flush before it chooses its status.
  const ToolResult full =
      RunTool({install.at("/usr/bin/kestrand"), c.argument}, noDisplay, "/dev/full");
  EXPECT_EQ(full.status, 1) << "an answer that could not be written was reported as success";
}

INSTANTIATE_TEST_SUITE_P(
    All, InstalledProgram,
    testing::Values(AnswerCase{"Help", "--help", "Usage: kestrand [CONFIGURATION-FILE]\n"},
                    AnswerCase{"Version", "--version",
                               "kestrand (Kestrand/2) " KESTRAND_VERSION "\n"}),
    case_name::ByName());

// The Debian package: built by cpack from this build, holding the same files as an
// install under /usr, with the control fields apt needs.
TEST(DebianPackage, HoldsEveryFileAndDeclaresItsDependencies) {
  if (KESTRAND_SANITIZED) {
    GTEST_SKIP() << "the package is built in the default build only; sanitizer builds "
                    "are never shipped";
  }
  e2e::TempTree tree;
  const ToolResult built =
      RunTool({CPACK_COMMAND, "--config", KESTRAND_BUILD_DIR "/CPackConfig.cmake", "-B",
               tree.path("out").string()});
  ASSERT_EQ(built.status, 0) << built.out << built.err;
  std::string deb;
  // Found by its extension, so that a wrong file name shows as a mismatch below and not as a
  // missing package.
  for (const auto& entry : fs::directory_iterator(tree.path("out"))) {
    if (entry.path().extension() == ".deb") deb = entry.path().string();
  }
  ASSERT_NE(deb, "") << built.out;
  const ToolResult arch = RunTool({"dpkg", "--print-architecture"});
  const std::string architecture = e2e::Lines(arch.out).empty() ? "" : e2e::Lines(arch.out)[0];
  EXPECT_EQ(fs::path(deb).filename().string(),
            "kestrand_" KESTRAND_VERSION "_" + architecture + ".deb");

  const ToolResult listed = RunTool({"dpkg-deb", "-c", deb});
  ASSERT_EQ(listed.status, 0) << listed.err;
  std::vector<std::string> files;
  for (const std::string& line : e2e::Lines(listed.out)) {
    // The listing has the form of ls -l: a leading dash marks a regular file, so folders, which
    // ExpectedFiles leaves out, are passed over.
    if (line.empty() || line[0] != '-') continue;
    const size_t path = line.find(" ./");
    ASSERT_NE(path, std::string::npos) << line;
    // Skips the blank, the dot and the slash: ./usr/bin/kestrand becomes usr/bin/kestrand, the
    // form of ExpectedFiles.
    files.push_back(line.substr(path + 3));
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, ExpectedFiles("/usr", "/etc")) << listed.out;

  auto field = [&](const std::string& name) {
    const ToolResult r = RunTool({"dpkg-deb", "-f", deb, name});
    // Cuts the one newline at the end of the output; the newlines inside a field of several lines
    // stay.
    return r.out.empty() ? r.out : r.out.substr(0, r.out.size() - 1);
  };
  EXPECT_EQ(field("Package"), "kestrand");
  EXPECT_EQ(field("Version"), KESTRAND_VERSION);
  EXPECT_EQ(field("Architecture"), architecture);
  EXPECT_NE(field("Maintainer"), "");
  // field cut the last newline, so the one matched here shows that a longer description follows
  // the synopsis.
  EXPECT_EQ(field("Description").rfind("classic two-pane file manager\n", 0), 0u)
      << field("Description");
  const std::string depends = field("Depends");
  for (const char* needed : {"libsdl2-2.0-0", "libfreetype6", "libfontconfig1", "libpng16-16",
                             "fonts-dejavu-core", "libc6", "libstdc++6"}) {
    EXPECT_NE(depends.find(needed), std::string::npos)
        << "apt would install the package without " << needed << ": Depends: " << depends;
  }
  // The package path goes in as $0, so the shell does not read it as part of the command. tar
  // prints the list of configuration files instead of unpacking it to disk.
  const ToolResult control =
      RunTool({"sh", "-c", "dpkg-deb --ctrl-tarfile \"$0\" | tar -xO ./conffiles", deb});
  EXPECT_EQ(control.out, "/etc/xdg/kestrand/kestrand.ini\n")
      << "an upgrade would overwrite the administrator's changes to the system configuration";
}

}  // namespace
