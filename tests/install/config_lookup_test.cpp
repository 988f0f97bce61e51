// SPDX-License-Identifier: GPL-3.0-or-later
// tests/install/config_lookup_test.cpp: which configuration file the program reads, for a
// program outside the drives as an installed one is: the argument, else kestrand.ini
// beside it, else the user's, else the first of the system's; the box for none names the
// file looked at last, and Re-read reads the file start-up chose.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "program/program_run.h"
#include "support/case_name.h"

namespace {

using e2e::fs::path;

struct LookupCase {
  const char* name;
  std::vector<const char*> files;          // below the tree, each named by its Label in cn01;
                                           // a trailing '/' makes kestrand.ini a folder there,
                                           // a trailing '|' makes the file a named pipe
  std::map<std::string, std::string> env;  // "@" stands for the tree's root
  const char* argument;                    // nullptr: none
  const char* read;     // the file whose name the Programs menu shows; nullptr: none
  const char* missing;  // with read nullptr: the file the box names, below the tree
};

// The menu text a file sets: its folder below the tree, or its name (at most 20 characters).
std::string Label(const std::string& file) {
  const std::string suffix = "/kestrand/kestrand.ini";
  if (file.size() > suffix.size() && file.ends_with(suffix)) {
    return file.substr(0, file.size() - suffix.size());
  }
  return file;
}

std::string Rooted(const std::string& text, const path& root) {
  std::string out;
  for (char c : text) out += c == '@' ? root.string() : std::string(1, c);
  return out;
}

void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.name; }

class ConfigLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(ConfigLookup, ReadsTheFirstFileThatExists) {
  const LookupCase& c = GetParam();
  e2e::TempTree tree;
  const path program = tree.path("bin/kestrand");
  e2e::fs::create_directories(program.parent_path());
  e2e::fs::copy_file(e2e::BinDir() / "kestrand", program);
  for (const char* file : c.files) {
    const std::string name = file;
    if (name.back() == '/') {
      tree.dir(name + "kestrand.ini");  // a folder where a file is looked for
    } else if (name.back() == '|') {
      // A pipe nobody writes to: opening it to look would hang the start-up.
      const path pipe = tree.path(name.substr(0, name.size() - 1));
      e2e::fs::create_directories(pipe.parent_path());
      ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << pipe;
    } else {
      // The panes move the current directory, so that Re-read cannot find the file by a
      // name that depends on it.
      tree.file(name, "cn01: " + Label(name) + "\ndirl: c:\\\ndirr: d:\\\n");
    }
  }
  e2e::Options options;
  options.program = program;
  options.workingDirectory = tree.path("c");
  for (const auto& [key, value] : c.env) options.env[key] = Rooted(value, tree.root());
  if (c.argument != nullptr) options.args = {c.argument};
  options.script = c.read != nullptr ? "wait\nkey Ctrl+r\nwait\ndump menu 217\n"
                                     : "answer OK\nwait\nkey Ctrl+r\nanswer OK\nwait\n";
  const e2e::Result r = program::Run(tree, options);
  ASSERT_EQ(r.status, 0) << r.errors << r.transcript;
  const std::vector<std::string> boxes = program::Boxes(r.transcript);
  if (c.read != nullptr) {
    EXPECT_TRUE(boxes.empty()) << "the user saw a box at start-up or on Re-read:\n"
                               << r.transcript;
    EXPECT_EQ(program::MenuText(r.transcript, 217), Label(c.read) + "\tCtrl+F1")
        << "the program did not read " << c.read;
    return;
  }
  const std::string expected =
      "error with configuration file: " + Rooted(std::string("@/") + c.missing, tree.root());
  ASSERT_EQ(boxes.size(), 2u) << "one box at start-up, one on Re-read:\n" << r.transcript;
  EXPECT_EQ(program::QuotedOf(boxes[0], "text"), expected);
  EXPECT_EQ(program::QuotedOf(boxes[1], "text"), expected) << "Re-read looked elsewhere";
}

const std::map<std::string, std::string> kXdg = {{"XDG_CONFIG_HOME", "@/home-config"},
                                                 {"XDG_CONFIG_DIRS", "@/sys1:@/sys2"}};
const char kBeside[] = "bin/kestrand.ini";
const char kHome[] = "home-config/kestrand/kestrand.ini";
const char kSys1[] = "sys1/kestrand/kestrand.ini";
const char kSys2[] = "sys2/kestrand/kestrand.ini";

INSTANTIATE_TEST_SUITE_P(
    All, ConfigLookup,
    testing::Values(
        LookupCase{"Argument", {"c/my.cfg", kBeside, kHome, kSys1}, kXdg, "my.cfg", "c/my.cfg"},
        LookupCase{"OptionLikeArgument", {"c/--helpx", kBeside}, kXdg, "--helpx", "c/--helpx"},
        LookupCase{"Beside", {kBeside, kHome, kSys1}, kXdg, nullptr, kBeside},
        LookupCase{"ConfigHome", {kHome, kSys1}, kXdg, nullptr, kHome},
        LookupCase{"ConfigHomeDefault",
                   {".config/kestrand/kestrand.ini", kSys1},
                   {{"XDG_CONFIG_HOME", ""}, {"XDG_CONFIG_DIRS", "@/sys1"}},
                   nullptr,
                   ".config/kestrand/kestrand.ini"},
        LookupCase{"RelativeConfigHomeIgnored",
                   {"c/rel/kestrand/kestrand.ini", kSys2},
                   {{"XDG_CONFIG_HOME", "rel"}, {"XDG_CONFIG_DIRS", "@/sys2"}},
                   nullptr,
                   kSys2},
        LookupCase{"FirstConfigDir", {kSys1, kSys2}, kXdg, nullptr, kSys1},
        LookupCase{"LaterConfigDir", {kSys2}, kXdg, nullptr, kSys2},
        LookupCase{"FoldersAreNoFiles",
                   {"bin/", "home-config/kestrand/", kSys2},
                   kXdg,
                   nullptr,
                   kSys2},
        LookupCase{"PipesAreNoFiles",
                   {"home-config/kestrand/kestrand.ini|", kSys1},
                   kXdg,
                   nullptr,
                   kSys1},
        LookupCase{"None", {}, kXdg, nullptr, nullptr, kSys2}),
    case_name::ByName());

}  // namespace
