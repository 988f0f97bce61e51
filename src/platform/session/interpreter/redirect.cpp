// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/interpreter/redirect.cpp: pipelines and redirections. A command's
// redirections are put on this process's standard streams while it runs (programs inherit
// them) and taken off again after; the commands of a pipeline run side by side, each in
// a copy of the interpreter whose streams are the pipes between them.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/core/errors.h"
#include "platform/dos/host_paths.h"
#include "platform/session/interpreter/interpreter.h"
#include "platform/session/interpreter/wait.h"

namespace cmd {

namespace {

void UnblockedDefaultSignal(int number) {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(number, &standard, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

bool Exists(const std::string& hostPath) {
  struct stat st {};
  return stat(hostPath.c_str(), &st) == 0;
}

// The host file a redirection names: a host path as it stands (from the current
// directory when relative); a name as the user typed it when that file exists, else the
// file it names without regard to case or through its alias, else a new file under the
// name as typed. Nothing for a drive-letter or backslash name whose folder is missing.
std::optional<std::string> RedirectionPath(const std::string& target) {
  const std::string here = dos::CurrentHostDirectory();
  if (target.find('/') != std::string::npos) {
    return target[0] == '/' ? target : here + "/" + target;
  }
  const bool dosPath =
      target.find('\\') != std::string::npos || (target.size() >= 2 && target[1] == ':');
  if (!dosPath && Exists(here + "/" + target)) return here + "/" + target;
  const std::string name = dos::Utf8ToCp850(target);
  if (auto existing = dos::ExistingHostPath(name)) return *existing;
  if (dosPath) return dos::HostPathFor(name);
  return here + "/" + target;
}

// Puts files and pipes on standard input, output and error, and the streams as they
// were back when it goes.
class StreamScope {
 public:
  StreamScope() = default;
  StreamScope(const StreamScope&) = delete;
  StreamScope& operator=(const StreamScope&) = delete;
  ~StreamScope() {
    std::fflush(stdout);
    std::fflush(stderr);
    for (int stream = 0; stream < 3; ++stream) {
      if (saved_[stream] < 0) continue;
      dup2(saved_[stream], stream);
      close(saved_[stream]);
    }
    if (saved_[0] >= 0) clearerr(stdin);
  }

  // Makes `fd` the stream; false (errno set) when the stream cannot be kept or changed.
  bool Put(int stream, int fd) {
    std::fflush(stream == 2 ? stderr : stdout);
    if (saved_[stream] < 0) {
      saved_[stream] = fcntl(stream, F_DUPFD_CLOEXEC, 3);
      if (saved_[stream] < 0 && errno != EBADF) return false;
      if (saved_[stream] < 0) saved_[stream] = open("/dev/null", O_RDWR | O_CLOEXEC);
    }
    return dup2(fd, stream) >= 0;
  }

 private:
  int saved_[3] = {-1, -1, -1};
};

// The files a command's standard output and error were redirected to, as the user named
// them (empty for a stream left as it was), so that a failed write can name its file.
struct OutputNames {
  std::string of[3];
};

// Opens a redirection's file. A FIFO is opened without waiting for its other end: one that
// nothing reads fails with ENXIO, one that nothing writes reads as empty.
int OpenTarget(const std::string& path, int stream, bool append) {
  const int flags = stream == 0 ? O_RDONLY : O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC);
  const int fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Opens each redirection of the command onto its stream, in the order written; false,
// with the user told which file, when one cannot be opened.
bool Redirect(const Command& command, const Interpreter& interpreter, StreamScope& streams,
              OutputNames& names) {
  auto put = [&streams](int stream, int fd) {
    if (streams.Put(stream, fd)) return true;
    std::fprintf(ErrorStream(), "The stream %d cannot be redirected: %s.\n", stream,
                 std::strerror(errno));
    return false;
  };
  for (const Redirection& redirection : command.redirections) {
    if (redirection.duplicate >= 0) {
      if (!put(redirection.stream, redirection.duplicate)) return false;
      names.of[redirection.stream] = names.of[redirection.duplicate];
      continue;
    }
    const std::string target = interpreter.Expanded(redirection.target);
    const std::optional<std::string> path = RedirectionPath(target);
    const int fd = path ? OpenTarget(*path, redirection.stream, redirection.append) : -1;
    if (fd < 0) {
      const int error = path ? errno : ENOTDIR;
      const char* why = !path            ? "its folder does not exist"
                        : error == ENXIO ? "no program reads it"
                                         : std::strerror(error);
      const dos::DataIo io = redirection.stream == 0 ? dos::DataIo::kRead : dos::DataIo::kWrite;
      std::fprintf(ErrorStream(), "'%s' cannot be opened for %s: %s (SYS%04u).\n",
                   target.c_str(), redirection.stream == 0 ? "reading" : "writing", why,
                   static_cast<unsigned>(dos::ApiretFromDataErrno(error, io)));
      return false;
    }
    const bool done = put(redirection.stream, fd);
    close(fd);
    if (!done) return false;
    names.of[redirection.stream] = target;
  }
  return true;
}

// A closed reader of a redirected file is a failed write to report, not a signal that
// ends the interpreter with the rest of its line; host programs start with SIGPIPE at
// its default all the same.
class IgnoredBrokenPipes {
 public:
  explicit IgnoredBrokenPipes(bool active) : active_(active) {
    if (!active_) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &saved_);
  }
  ~IgnoredBrokenPipes() {
    if (active_) sigaction(SIGPIPE, &saved_, nullptr);
  }
  IgnoredBrokenPipes(const IgnoredBrokenPipes&) = delete;
  IgnoredBrokenPipes& operator=(const IgnoredBrokenPipes&) = delete;

 private:
  bool active_;
  struct sigaction saved_ {};
};

// The error of a failed write to the stream since `clearerr`, or 0; what is still buffered
// is written first. An unbuffered stream failed in the write itself, whose errno is
// `earlier`, the last one set, unless the flush fails anew.
int WriteError(std::FILE* stream, int earlier) {
  errno = 0;
  const bool flushed = std::fflush(stream) == 0;
  const int error = flushed ? earlier : errno;
  if (flushed && !std::ferror(stream)) return 0;
  std::clearerr(stream);
  return error != 0 ? error : EIO;
}

}  // namespace

int Interpreter::RunRedirected(const Command& command) {
  OutputNames names;
  int status = 0;
  int failed[3] = {};
  {
    StreamScope streams;
    if (!Redirect(command, *this, streams, names)) return 1;
    if (command.text.empty()) return 0;
    IgnoredBrokenPipes ignored(!names.of[1].empty() || !names.of[2].empty());
    std::clearerr(stdout);
    std::clearerr(stderr);
    errno = 0;
    status = RunCommand(Expanded(command.text));
    const int lastError = errno;
    for (int stream : {1, 2}) {
      if (names.of[stream].empty()) continue;
      failed[stream] = WriteError(stream == 1 ? stdout : stderr, lastError);
    }
  }
  // Told on the streams as they were, once per file: standard error may be the file that
  // failed.
  for (int stream : {1, 2}) {
    if (failed[stream] == 0 || (stream == 2 && names.of[2] == names.of[1] && failed[1] != 0)) {
      continue;
    }
    const APIRET rc = dos::ApiretFromDataErrno(failed[stream], dos::DataIo::kWrite);
    std::fprintf(ErrorStream(), "'%s' cannot be written: %s (SYS%04u).\n",
                 names.of[stream].c_str(), std::strerror(failed[stream]),
                 static_cast<unsigned>(rc));
    status = 1;
  }
  return status;
}

int Interpreter::RunPipeline(const Pipeline& pipeline) {
  const size_t count = pipeline.commands.size();
  if (count == 1) return RunRedirected(pipeline.commands[0]);

  std::fflush(stdout);
  std::fflush(stderr);
  IgnoredInterrupts ignored;
  std::vector<pid_t> children;
  int input = -1;
  bool broken = false;
  for (size_t i = 0; i < count && !broken; ++i) {
    const bool last = i + 1 == count;
    int ends[2] = {-1, -1};
    if (!last && pipe2(ends, O_CLOEXEC) != 0) {
      std::fprintf(ErrorStream(), "The pipe cannot be made: %s.\n", std::strerror(errno));
      broken = true;
      break;
    }
    const pid_t child = fork();
    if (child == 0) {
      // The command's own copy of the interpreter, reading the pipe before it and writing
      // the pipe after it; nothing else of this process stays open in it.
      if (input >= 0) dup2(input, 0);
      if (!last) dup2(ends[1], 1);
      close_range(3, ~0U, 0);
      signal(SIGINT, SIG_DFL);
      signal(SIGQUIT, SIG_DFL);
      // A built-in writing into the pipe after its reader is gone ends quietly, as a
      // program in a pipeline does.
      if (!last) UnblockedDefaultSignal(SIGPIPE);
      const int status = RunRedirected(pipeline.commands[i]);
      std::fflush(stdout);
      std::fflush(stderr);
      _exit(status);
    }
    if (child < 0) {
      std::fprintf(ErrorStream(), "The command cannot be started: %s.\n", std::strerror(errno));
      broken = true;
    } else {
      children.push_back(child);
    }
    if (input >= 0) close(input);
    if (!last) close(ends[1]);
    input = ends[0];
  }
  if (input >= 0) close(input);
  int status = 1;
  for (size_t i = 0; i < children.size(); ++i) {
    const int code = WaitFor(children[i]);
    if (i + 1 == count) status = code;
  }
  return broken ? 1 : status;
}

}  // namespace cmd
