// tests/panes_core/fake_shell.cpp: records the boxes instead of showing them; each box
// is also written to standard error so that a test of a program end can see it.
#include "fake_shell.h"

#include <cstdarg>
#include <cstdio>

#include "shell/shell.h"

std::vector<ShownBox>& ShownBoxes() {
  static std::vector<ShownBox> boxes;
  return boxes;
}

namespace {

char s_text[MSG_BUFFER_SIZE];  // the text of the box being recorded

ULONG Record(const char* title, ULONG style, bool desktop) {
  ShownBoxes().push_back({s_text, title ? title : "", style, desktop});
  std::fprintf(stderr, "box: %s [title \"%s\", style 0x%x, %s owner]\n", s_text,
               title ? title : "", static_cast<unsigned>(style), desktop ? "desktop" : "frame");
  return 1;  // OK
}

}  // namespace

ULONG ShowError(PCSZ format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(s_text, sizeof s_text, format, args);
  va_end(args);
  return Record(nullptr, MB_OK | MB_ERROR, false);
}

ULONG ShowMessage(PCSZ title, ULONG style, PCSZ format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(s_text, sizeof s_text, format, args);
  va_end(args);
  return Record(title, style, false);
}

ULONG ShowDesktopBox(PCSZ text, PCSZ title, ULONG style) {
  std::snprintf(s_text, sizeof s_text, "%s", text);
  return Record(title, style, true);
}
