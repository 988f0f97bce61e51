// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/controls/standard_controls.cpp: registers the standard control classes.
#include "platform/pm/controls/controls.h"
#include "platform/pm/core/control_state.h"

namespace pm {

void RegisterStandardControls() {
  struct ClassEntry {
    PCSZ name;
    PFNWP procedure;
    ULONG style;
  };
  static const ClassEntry kClasses[] = {
      {WC_STATIC, controls::StaticTextProc, CS_PUBLIC},
      {WC_BUTTON, controls::ButtonProc, CS_PUBLIC},
      {WC_ENTRYFIELD, controls::EntryFieldProc, CS_PUBLIC},
      {WC_LISTBOX, controls::ListBoxProc, CS_PUBLIC},
      {WC_COMBOBOX, controls::ComboBoxProc, CS_PUBLIC},
      {WC_SPINBUTTON, controls::SpinButtonProc, CS_PUBLIC},
      {WC_MENU, controls::MenuProc, CS_PUBLIC},
      {controls::kMenuPullDownClass, controls::MenuPullDownProc, CS_PUBLIC},
      {controls::kToolTipClass, controls::ToolTipProc, CS_PUBLIC},
  };
  for (const ClassEntry& entry : kClasses) {
    WinRegisterClass(NULLHANDLE, entry.name, entry.procedure, entry.style, 0);
  }
}

}  // namespace pm
