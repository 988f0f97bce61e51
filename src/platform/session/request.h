// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/request.h: the fields of a session request that its Length covers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/session/session.h"

namespace session {

// A STARTDATA as far as its Length reaches; a field beyond it has its default (no text,
// inherit from the shell). Texts stay in code page 850, as the program gave them.
struct SessionRequest {
  std::optional<std::string> title;
  std::optional<std::string> program;
  std::optional<std::string> inputs;
  std::optional<std::vector<std::string>> environment;  // NAME=value
  bool inheritFromParent = false;
};

// The smallest Length that carries anything beyond the Length field's own neighbours.
constexpr USHORT kMinimumRequestLength = 8;

// Reads the request; std::nullopt when its Length is too small to be one.
std::optional<SessionRequest> ReadRequest(const STARTDATA& data);

}  // namespace session
