// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/result.h: the base services' results, the platform's one result type.
#pragma once

#include "platform/result.h"

namespace dos {

using platform::Fail;
using platform::Result;

}  // namespace dos
