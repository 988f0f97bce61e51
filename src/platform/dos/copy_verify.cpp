// platform/dos/copy_verify.cpp: DosSetVerify, DosQueryVerify and the read-back of a copy.
#include "platform/dos/copy_verify.h"

#include <fcntl.h>
#include <unistd.h>
#include <xxhash.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/dos/dos.h"
#include "platform/dos/errors.h"
#include "platform/dos/thread_control.h"
#include "platform/dos/unique_fd.h"

namespace dos {
namespace {

constexpr size_t kBlock = 1u << 20;
constexpr size_t kAlignment = 4096;  // what direct reads ask of buffer, offset and length

std::atomic<bool> g_verify{false};

struct StateFree {
  void operator()(XXH3_state_t* state) const { XXH3_freeState(state); }
};
struct BufferFree {
  void operator()(char* buffer) const { std::free(buffer); }
};

// A second descriptor for the copy that reads past the page cache: a direct read where
// the file system offers it (the kernel writes the copy's pages out first); else one
// whose cached pages are dropped once written out.
UniqueFd UncachedReader(int copy) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", copy);
  UniqueFd direct(open(path, O_RDONLY | O_DIRECT | O_CLOEXEC));
  if (direct.valid()) return direct;
  UniqueFd plain(open(path, O_RDONLY | O_CLOEXEC));
  if (!plain.valid()) return plain;
  fdatasync(copy);
  posix_fadvise(plain.get(), 0, 0, POSIX_FADV_DONTNEED);
  return plain;
}

// The hash of a whole file read from fd; false with the read's errno.
bool HashOf(int fd, char* buffer, XXH128_hash_t* hash, int* error) {
  std::unique_ptr<XXH3_state_t, StateFree> state(XXH3_createState());
  if (!state || XXH3_128bits_reset(state.get()) != XXH_OK) {
    *error = ENOMEM;
    return false;
  }
  for (off_t at = 0;;) {
    CheckAlive();
    const ssize_t n = pread(fd, buffer, kBlock, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = errno;
      return false;
    }
    if (n == 0) break;
    XXH3_128bits_update(state.get(), buffer, static_cast<size_t>(n));
    at += n;
  }
  *hash = XXH3_128bits_digest(state.get());
  return true;
}

}  // namespace

APIRET VerifyCopy(int source, int copy) {
  std::unique_ptr<char, BufferFree> buffer(
      static_cast<char*>(std::aligned_alloc(kAlignment, kBlock)));
  if (!buffer) return ERROR_NOT_ENOUGH_MEMORY;
  XXH128_hash_t wanted{};
  int error = 0;
  if (!HashOf(source, buffer.get(), &wanted, &error)) {
    return ApiretFromDataErrno(error, DataIo::kRead);
  }
  UniqueFd reader = UncachedReader(copy);
  if (!reader.valid()) return ApiretFromErrno(errno);
  XXH128_hash_t written{};
  bool read = HashOf(reader.get(), buffer.get(), &written, &error);
  if (!read && error == EINVAL) {
    // A device that asks more of a direct read than this one gives.
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", copy);
    reader = UniqueFd(open(path, O_RDONLY | O_CLOEXEC));
    if (!reader.valid()) return ApiretFromErrno(errno);
    read = HashOf(reader.get(), buffer.get(), &written, &error);
  }
  if (!read) return ApiretFromDataErrno(error, DataIo::kRead);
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
