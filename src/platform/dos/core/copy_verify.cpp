// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/copy_verify.cpp: DosSetVerify, DosQueryVerify and the read-back of a copy.
#include "platform/dos/core/copy_verify.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/dos/core/errors.h"
#include "platform/dos/core/thread_control.h"
#include "platform/dos/core/unique_fd.h"
#include "platform/dos/dos.h"

namespace dos {
namespace {

constexpr size_t kBlock = 1u << 20;
constexpr size_t kAlignment = 4096;     // what direct reads ask of buffer, offset and length
constexpr off_t kDirectFrom = 8 << 20;  // copies read directly from the disk, in bytes

std::atomic<bool> g_verify{false};

struct StateFree {
  void operator()(XXH3_state_t* state) const { XXH3_freeState(state); }
};
struct BufferFree {
  void operator()(char* buffer) const { std::free(buffer); }
};

// A thread's buffer (aligned for direct reads) and hash state, kept for its next copies.
struct Scratch {
  std::unique_ptr<char, BufferFree> buffer{
      static_cast<char*>(std::aligned_alloc(kAlignment, kBlock))};
  std::unique_ptr<XXH3_state_t, StateFree> state{XXH3_createState()};
};

// The hash of a whole file read from fd; false with the read's errno.
bool HashOf(int fd, Scratch& scratch, XXH128_hash_t* hash, int* error) {
  if (XXH3_128bits_reset(scratch.state.get()) != XXH_OK) {
    *error = ENOMEM;
    return false;
  }
  for (off_t at = 0;;) {
    CheckAlive();
    const ssize_t n = pread(fd, scratch.buffer.get(), kBlock, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = errno;
      return false;
    }
    if (n == 0) break;
    XXH3_128bits_update(scratch.state.get(), scratch.buffer.get(), static_cast<size_t>(n));
    at += n;
  }
  *hash = XXH3_128bits_digest(scratch.state.get());
  return true;
}

// The copy opened anew for reading; with O_DIRECT, past the page cache.
UniqueFd ReopenCopy(int copy, int flags) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", copy);
  return UniqueFd(open(path, O_RDONLY | O_CLOEXEC | flags));
}

// The hash of the copy as the disk holds it, where reading it so costs no more than its
// data: a large copy is read directly from the disk (the kernel writes its pages out
// first, a stream of its data). A small one would wait a disk round trip each, and its
// pages are all still waiting to be written, which no advice can drop: it is read as
// the system holds it (from the disk where the copy was made there, by a clone or a
// copy on the server).
bool HashOfCopy(int copy, Scratch& scratch, XXH128_hash_t* hash, int* error) {
  struct stat st {};
  if (fstat(copy, &st) != 0) {
    *error = errno;
    return false;
  }
  if (st.st_size >= kDirectFrom) {
    UniqueFd direct = ReopenCopy(copy, O_DIRECT);
    // EINVAL: a device that asks more of a direct read than this one gives.
    if (direct.valid() && (HashOf(direct.get(), scratch, hash, error) || *error != EINVAL)) {
      return *error == 0;
    }
  }
  *error = 0;
  return HashOf(copy, scratch, hash, error);
}

}  // namespace

APIRET VerifyCopy(int source, int copy) {
  thread_local Scratch scratch;
  if (!scratch.buffer || !scratch.state) return ERROR_NOT_ENOUGH_MEMORY;
  XXH128_hash_t wanted{};
  XXH128_hash_t written{};
  int error = 0;
  if (!HashOf(source, scratch, &wanted, &error) ||
      !HashOfCopy(copy, scratch, &written, &error)) {
    return ApiretFromDataErrno(error, DataIo::kRead);
  }
  return XXH128_isEqual(wanted, written) != 0 ? NO_ERROR : ERROR_READ_FAULT;
}

bool VerifyingCopies() { return g_verify.load(std::memory_order_relaxed); }

}  // namespace dos

APIRET DosSetVerify(BOOL fVerify) {
  dos::g_verify.store(fVerify != 0, std::memory_order_relaxed);
  return NO_ERROR;
}

APIRET DosQueryVerify(BOOL* pfVerify) {
  if (pfVerify == nullptr) return ERROR_INVALID_PARAMETER;
  *pfVerify = dos::VerifyingCopies() ? TRUE : FALSE;
  return NO_ERROR;
}
