// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/result.h: the session manager's results, the platform's one result type.
#pragma once

#include "platform/result.h"

namespace session {

using platform::Fail;
using platform::Result;

}  // namespace session
