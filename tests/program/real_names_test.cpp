// SPDX-License-Identifier: GPL-3.0-or-later
// tests/program/real_names_test.cpp: the real host names that the panes show beside the
// lines of entries listed under aliases.
#include <gtest/gtest.h>

#include <map>

#include "program/program_run.h"
#include "support/window_ids.h"

namespace {

using program::Dump;
using program::LastDump;

// A folder as a new user's home holds it: photos with long accented names, folders that
// differ only after their first eight characters, a Chinese name and a long spreadsheet
// name beside plain ones.
const char* const kPhotos[] = {"IMG_2024 0630 \xC3\x89t\xC3\xA9 0001.jpg",
                               "IMG_2024 0601 \xC3\x89t\xC3\xA9 0001.jpg",
                               "IMG_2024 0615 \xC3\x89t\xC3\xA9 0001.jpg"};
const char* const kChinese = "\xE6\x8A\xA5\xE5\x91\x8A.txt";  // 报告.txt
const char* const kSheet = "Budget 2024 (final) v2.xlsx";

void MakeHome(e2e::TempTree& tree) {
  for (const char* photo : kPhotos) tree.file(std::string("c/") + photo);
  tree.dir("c/Tax 2024");
  tree.dir("c/Tax 2023");
  tree.file(std::string("c/") + kChinese);
  tree.file(std::string("c/") + kSheet);
  tree.file("c/notes.txt");
  tree.dir("c/BIN");
}

// The entry name of each line (as the program reads it back) and the host name shown
// beside it.
std::map<std::string, std::string> NamesBesideLines(const Dump& d) {
  std::map<std::string, std::string> out;
  const std::vector<std::string> names = d.names();
  for (size_t i = 0; i < d.items.size(); ++i) out[names[i]] = d.items[i].name;
  return out;
}

TEST(RealNames, EachAliasedLineShowsItsHostNameAndPlainLinesNone) {
  e2e::TempTree tree;
  MakeHome(tree);
  const e2e::Result r =
      program::RunWithIni(tree, "dirl: c:\\\ndirr: c:\\\n", "wait\ndump " ID(ID_LEFTLIST) "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const Dump d = LastDump(r.transcript, ID_LEFTLIST);
  ASSERT_EQ(d.items.size(), 9u) << d.head;
  std::map<std::string, int> shown;
  for (const program::Item& item : d.items) ++shown[item.name];
  for (const char* host :
       {kPhotos[0], kPhotos[1], kPhotos[2], "Tax 2023", "Tax 2024", kChinese, kSheet}) {
    EXPECT_EQ(shown[host], 1) << "the real name \"" << host
                              << "\" is not shown beside its line";
  }
  const std::map<std::string, std::string> beside = NamesBesideLines(d);
  EXPECT_EQ(beside.at("notes.txt"), "") << "a plain name got a second name beside it";
  EXPECT_EQ(beside.at("BIN"), "");
  EXPECT_EQ(shown[""], 2);
}

// The real name of each line: the host name beside it, else its own name.
std::vector<std::string> RealNames(const Dump& d) {
  std::vector<std::string> out = d.names();
  for (size_t i = 0; i < out.size(); ++i) {
    if (!d.items[i].name.empty()) out[i] = d.items[i].name;
  }
  return out;
}

TEST(RealNames, AliasedEntriesStandInTheOrderOfTheirNames) {
  struct OrderCase {
    const char* sort;
    std::vector<std::string> names;
  };
  const OrderCase cases[] = {
      {"name",
       {"BIN", "Tax 2023", "Tax 2024", kSheet, kPhotos[1], kPhotos[2], kPhotos[0], "notes.txt",
        kChinese}},
      {"extension",
       {"BIN", "Tax 2023", "Tax 2024", kPhotos[1], kPhotos[2], kPhotos[0], "notes.txt",
        kChinese, kSheet}},
  };
  for (const OrderCase& c : cases) {
    e2e::TempTree tree;
    MakeHome(tree);
    const e2e::Result r =
        program::RunWithIni(tree, std::string("dirl: c:\\\ndirr: c:\\\nsort: ") + c.sort + "\n",
                            "wait\ndump " ID(ID_LEFTLIST) "\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(RealNames(LastDump(r.transcript, ID_LEFTLIST)), c.names)
        << "sorted by " << c.sort << ", the lines do not follow the names the user sees";
  }
}

TEST(RealNames, RestingThePointerShowsAWholeNameAndTheHostFolder) {
  e2e::TempTree tree;
  const std::string longName =
      "IMG_2024 0612 \xC3\x89t\xC3\xA9 0001 at the lake, the whole family on the first warm "
      "evening of the year.jpg";
  tree.file("c/" + longName);
  tree.file("c/plain.txt");
  // The long name's line comes first (.jpg before .txt); the pointer rests on it (F2 reads
  // the pane again, which takes the tooltip away; back on the line), then on the plain
  // line, then on the left pane's path label and on the current folder's label.
  const e2e::Result r = program::RunWithIni(
      tree, "dirl: c:\\\ndirr: c:\\\n",
      "wait\nhover " ID(ID_LEFTLIST) " 0\nwait\ndump 0x8030\nkey F2\nwait\ndump 0x8030\n"
      "hover " ID(ID_LEFTLIST) " 0\nwait\nhover " ID(ID_LEFTLIST) " 1\nwait\n"
      "dump 0x8030\nhover " ID(ID_LEFTPATH) "\nwait\ndump 0x8030\nhover " ID(ID_CURDIR)
      "\nwait\ndump 0x8030\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::vector<Dump> tips = program::DumpsOf(r.transcript, 0x8030);
  ASSERT_EQ(tips.size(), 3u) << r.transcript << r.errors;
  EXPECT_EQ(tips[0].text(), longName) << "the tooltip does not show the whole name";
  const std::vector<std::string> lines = e2e::Lines(r.transcript);
  std::vector<size_t> gone;  // the dumps that found no tooltip
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "error: no window 0x8030") gone.push_back(i);
  }
  EXPECT_EQ(gone.size(), 2u)
      << "the tooltip stayed after the pane was read again, or over a line that needs none";
  EXPECT_EQ(tips[1].text().rfind(tree.path("c").string(), 0), 0u)
      << "the path label's tooltip is not the host folder: " << tips[1].text();
  EXPECT_EQ(tips[2].text(), tips[1].text())
      << "the current folder's label shows another folder";
}

}  // namespace
