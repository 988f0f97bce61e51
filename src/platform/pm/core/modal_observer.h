// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/modal_observer.h: who is told when the window system puts a dialog or a
// message box before the user (the script driver, which writes them to its transcript).
#pragma once

#include <string_view>

#include "platform/pm/pm.h"

namespace pm {

// Called on the thread that shows the window, without the window system's lock.
class ModalObserver {
 public:
  virtual ~ModalObserver() = default;
  // A dialog from a template has its controls, before its WM_INITDLG.
  virtual void DialogOpened(ULONG id, std::string_view title) = 0;
  // A dialog (not a message box) was dismissed with result.
  virtual void DialogDismissed(ULONG id, ULONG result) = 0;
  // A message box is about to be built (title and text as given, style its MB_* flags).
  virtual void MessageBoxShown(std::string_view title, std::string_view text, ULONG style) = 0;
};

// The one observer, or nullptr for none; set before the first dialog.
void SetModalObserver(ModalObserver* observer);
ModalObserver* CurrentModalObserver();

}  // namespace pm
