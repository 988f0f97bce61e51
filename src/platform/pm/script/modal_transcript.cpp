// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/script/modal_transcript.cpp: the dialogs and message boxes the user is shown,
// written to the transcript as they open and end.
#include <string>

#include "platform/pm/core/modal_observer.h"
#include "platform/pm/script/transcript.h"

namespace pm {

namespace {

// The MB_* names of a message box style, as a script test expects them.
std::string StyleNames(ULONG style) {
  static const char* const kButtons[] = {
      "MB_OK",          "MB_OKCANCEL", "MB_RETRYCANCEL", "MB_ABORTRETRYIGNORE", "MB_YESNO",
      "MB_YESNOCANCEL", "MB_CANCEL",   "MB_ENTER",       "MB_ENTERCANCEL"};
  // The style is read one hex digit at a time: the lowest picks the buttons, the next the icon,
  // the third the default button. A lowest digit of 4 gives "MB_YESNO", so the order of the table
  // must follow the MB_* values.
  ULONG buttons = style & 0x000F;
  // Values 9 to 15 have no entry in the table and are written as MB_OK.
  std::string names = buttons < 9 ? kButtons[buttons] : "MB_OK";
  switch (style & 0x00F0) {
    case MB_ICONQUESTION:
      names += "|MB_ICONQUESTION";
      break;
    case MB_ICONEXCLAMATION:
      names += "|MB_ICONEXCLAMATION";
      break;
    case MB_INFORMATION:
      names += "|MB_INFORMATION";
      break;
    case MB_ERROR:
      names += "|MB_ERROR";
      break;
  }
  // A default on the first button adds no name.
  if ((style & 0x0F00) == MB_DEFBUTTON2) names += "|MB_DEFBUTTON2";
  if ((style & 0x0F00) == MB_DEFBUTTON3) names += "|MB_DEFBUTTON3";
  if (style & MB_MOVEABLE) names += "|MB_MOVEABLE";
  return names;
}

// Holds no state: each call becomes one transcript line, with titles and texts quoted.
class ModalTranscript final : public ModalObserver {
 public:
  void DialogOpened(ULONG id, std::string_view title) override {
    WriteTranscriptLine("dialog open " + std::to_string(id) +
                        " title=" + QuoteForTranscript(title));
  }
  void DialogDismissed(ULONG id, ULONG result) override {
    WriteTranscriptLine("dialog end " + std::to_string(id) +
                        " result=" + std::to_string(result));
  }
  void MessageBoxShown(std::string_view title, std::string_view text, ULONG style) override {
    WriteTranscriptLine("box title=" + QuoteForTranscript(title) +
                        " text=" + QuoteForTranscript(text) + " style=" + StyleNames(style));
  }
};

}  // namespace

void WriteModalWindowsToTranscript() {
  // Static because the observer is registered by address and has to outlive this call. Calling the
  // function again registers the same object.
  static ModalTranscript transcript;
  SetModalObserver(&transcript);
}

}  // namespace pm
