// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/controls/menu_model.cpp: the menu's items and their lookup.
#include "platform/pm/controls/menu_model.h"

namespace pm::controls {

// Turns a menu resource into a tree of items that can be changed, and finds items in that tree.
// CopyMenu builds the tree, FindMenuPath gives an item's position as a list of indexes, and
// ItemAtPath walks such a list back to the item. A path holds positions, so it goes stale once
// items are inserted or removed before them. The label, key text and mnemonic are worked out from
// the one text string at each call.
std::string MenuItem::label() const {
  const size_t tab = text.find('\t');
  return tab == std::string::npos ? text : text.substr(0, tab);
}

std::string MenuItem::keyText() const {
  const size_t tab = text.find('\t');
  return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

char MenuItem::mnemonic() const {
  for (size_t i = 0; i + 1 < text.size() && text[i] != '\t'; ++i) {
    if (text[i] != '~') continue;
    const char c = text[i + 1];
    // A doubled mark is a literal tilde, so both are skipped: "S~~a~ve" gives 'V'.
    if (c == '~') {
      ++i;
      continue;
    }
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return 0;
}

MenuModel CopyMenu(const MenuRes* res) {
  MenuModel model;
  if (res == nullptr) return model;
  model.id = res->id;
  for (size_t i = 0; i < res->count; ++i) {
    const MenuItemRes& r = res->items[i];
    MenuItem item;
    item.id = r.id;
    item.style = r.style;
    item.attribute = r.attribute;
    item.text = r.text != nullptr ? r.text : "";
    if (r.submenu != nullptr) item.submenu = std::make_unique<MenuModel>(CopyMenu(r.submenu));
    model.items.push_back(std::move(item));
  }
  return model;
}

namespace {

bool Search(const MenuModel& model, USHORT id, bool includeSubmenus,
            std::vector<size_t>* path) {
  for (size_t i = 0; i < model.items.size(); ++i) {
    if (model.items[i].id == id && !model.items[i].separator()) {
      path->push_back(i);
      return true;
    }
  }
  // The whole level is checked before any submenu, so an item here wins over a deeper one with the
  // same id.
  if (!includeSubmenus) return false;
  for (size_t i = 0; i < model.items.size(); ++i) {
    if (!model.items[i].submenu) continue;
    path->push_back(i);
    if (Search(*model.items[i].submenu, id, true, path)) return true;
    // Takes back the step into a submenu that held no match, so the path keeps only the way to the
    // item.
    path->pop_back();
  }
  return false;
}

}  // namespace

std::vector<size_t> FindMenuPath(const MenuModel& model, USHORT id, bool includeSubmenus) {
  std::vector<size_t> path;
  if (!Search(model, id, includeSubmenus, &path)) path.clear();
  return path;
}

MenuItem* ItemAtPath(MenuModel& model, const std::vector<size_t>& path) {
  MenuModel* level = &model;
  MenuItem* item = nullptr;
  for (size_t index : path) {
    if (level == nullptr || index >= level->items.size()) return nullptr;
    item = &level->items[index];
    level = item->submenu.get();
  }
  return item;
}

std::string StripMnemonic(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A mark at the very end has nothing to escape and stays: "A~" remains "A~".
    if (text[i] == '~' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

}  // namespace pm::controls
