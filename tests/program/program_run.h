// SPDX-License-Identifier: GPL-3.0-or-later
// tests/program/program_run.h: runs Kestrand/2 on a configuration file and reads back
// what its transcript shows: control dumps, menu items, message boxes and windows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/e2e.h"

namespace program {

// A run of the built program; a sanitizer's report on its standard error fails the test.
e2e::Result Run(const e2e::TempTree& tree, const e2e::Options& options);

// A run of the built program with one argument: the configuration file "k.ini" in the
// tree's root, written from ini.
e2e::Result RunWithIni(const e2e::TempTree& tree, const std::string& ini,
                       const std::string& script, e2e::Options options = {});

// One dump of a control: its first line and, for list boxes, its items.
struct Item {
  bool selected = false;
  std::string text;
  std::string name;  // the host name shown beside the line (UTF-8), empty for none
};
struct Dump {
  std::string head;
  std::vector<Item> items;

  std::string text() const;                   // text="..." without its quotes, escapes undone
  long field(const std::string& name) const;  // x=, cy=, count=, top= ...; -1 when absent
  bool has(const std::string& word) const;    // a bare word: focus, enabled, disabled
  std::vector<int> selected() const;          // the indexes of the selected items
  std::vector<std::string> names() const;     // the entry name of each pane line
};

// Every dump of control id in the transcript, in order.
std::vector<Dump> DumpsOf(const std::string& transcript, int id);
// The last dump of control id; fails the test when there is none.
Dump LastDump(const std::string& transcript, int id);

// The "menu ID ..." lines for item id, in order.
std::vector<std::string> MenuLines(const std::string& transcript, int id);
// TRUE when the last dump of menu item id shows its check mark.
bool MenuChecked(const std::string& transcript, int id);
std::string MenuText(const std::string& transcript, int id);

// The "box ..." lines.
std::vector<std::string> Boxes(const std::string& transcript);

// The "window ..." line of the main frame in the last "dump windows".
struct Rect {
  long x = 0, y = 0, cx = 0, cy = 0;
  bool operator==(const Rect&) const = default;
};
std::optional<Rect> FrameRect(const std::string& transcript);

// The value of "name=" in a line, or -1.
long FieldOf(const std::string& line, const std::string& name);
// The text of a quoted field name="..." in a line, escapes undone.
std::string QuotedOf(const std::string& line, const std::string& name);

// The summary text as a pane shows it, the triangles included.
std::string Summary(const std::string& inner);

// The space a file takes on the host, as a pane counts it.
unsigned long long AllocatedBytes(const e2e::fs::path& path);

}  // namespace program
