// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/session_log.h: the record of started sessions that tests read.
//
// When KESTRAND_SESSION_LOG names a file, every session request is appended to it before
// it is started, as one line:  program="NAME" inputs="PARAMETERS"  with the texts as the
// program gave them (code page 850 bytes), or  program=null / inputs=null  for a missing
// text.
#pragma once

#include "platform/session/request.h"

namespace session {

void LogRequest(const SessionRequest& request);

}  // namespace session
