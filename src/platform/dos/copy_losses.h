// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/copy_losses.h: what copies could not keep of their sources because the
// target's file system holds no extended attributes, gathered for an operation to tell
// once rather than per file.
#pragma once

namespace dos {

// What a copy's target could not hold (bits of TakeCopyLosses).
enum CopyLoss : unsigned {
  kLostStoredAttributes = 1u,    // hidden or system, kept in user.DOSATTRIB
  kLostExtendedAttributes = 2u,  // other user extended attributes, ACLs
};

// Notes what a copy could not keep; TakeCopyLosses returns the CopyLoss bits noted since
// its last call and forgets them. An operation takes them when it starts and ends.
void NoteCopyLosses(unsigned losses);
unsigned TakeCopyLosses();

}  // namespace dos
