// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/session_log.cpp: requests appended to KESTRAND_SESSION_LOG.
#include "platform/session/session_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace session {

namespace {

void AppendField(std::string& line, const char* name, const std::optional<std::string>& text) {
  line += name;
  if (text) {
    line += "=\"";
    line += *text;
    line += '"';
  } else {
    line += "=null";
  }
}

}  // namespace

void LogRequest(const SessionRequest& request) {
  const char* path = std::getenv("KESTRAND_SESSION_LOG");
  if (path == nullptr || *path == '\0') return;
  std::string line;
  AppendField(line, "program", request.program);
  line += ' ';
  AppendField(line, "inputs", request.inputs);
  line += '\n';
  int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  // One write with O_APPEND keeps lines whole when several processes share the file.
  ssize_t written = write(fd, line.data(), line.size());
  (void)written;
  close(fd);
}

}  // namespace session
