// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/request.cpp: a STARTDATA read by the offsets of its classic layout.
#include "platform/session/request.h"

#include <cstring>

namespace session {

namespace {

// Where each field ends in the classic packed layout, which Length counts in.
constexpr USHORT kEndOfTitle = 12;
constexpr USHORT kEndOfProgram = 16;
constexpr USHORT kEndOfInputs = 20;
constexpr USHORT kEndOfEnvironment = 28;
constexpr USHORT kEndOfInheritOpt = 30;

// An environment block ends with an empty string; one that runs on this long is broken.
constexpr size_t kEnvironmentBlockLimit = 64 * 1024;

std::optional<std::string> TextOf(PCSZ text) {
  if (text == nullptr) return std::nullopt;
  return std::string(text);
}

std::optional<std::vector<std::string>> EnvironmentOf(const BYTE* block) {
  if (block == nullptr) return std::nullopt;
  std::vector<std::string> variables;
  const char* at = reinterpret_cast<const char*>(block);
  size_t used = 0;
  while (*at != '\0' && used < kEnvironmentBlockLimit) {
    size_t length = strnlen(at, kEnvironmentBlockLimit - used);
    variables.emplace_back(at, length);
    used += length + 1;
    at += length + 1;
  }
  return variables;
}

}  // namespace

std::optional<SessionRequest> ReadRequest(const STARTDATA& data) {
  if (data.Length < kMinimumRequestLength) return std::nullopt;
  SessionRequest request;
  if (data.Length >= kEndOfTitle) request.title = TextOf(data.PgmTitle);
  if (data.Length >= kEndOfProgram) request.program = TextOf(data.PgmName);
  if (data.Length >= kEndOfInputs) request.inputs = TextOf(data.PgmInputs);
  if (data.Length >= kEndOfEnvironment) request.environment = EnvironmentOf(data.Environment);
  if (data.Length >= kEndOfInheritOpt) {
    request.inheritFromParent = data.InheritOpt == SSF_INHERTOPT_PARENT;
  }
  return request;
}

}  // namespace session
