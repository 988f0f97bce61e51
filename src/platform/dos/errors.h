// platform/dos/errors.h: host error numbers turned into the platform's return codes.
#pragma once

#include <string>

#include "platform/types.h"

namespace dos {

// The nearest return code for an errno value.
APIRET ApiretFromErrno(int error);

// The same, for a failure on the given host path: a missing entry is "file not found"
// when its folder exists and "path not found" when it does not.
APIRET ApiretFromErrno(int error, const std::string& hostPath);

}  // namespace dos
