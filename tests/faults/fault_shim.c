/* tests/faults/fault_shim.c: a preload library that makes the host's file calls fail or
 * crawl for the files a test names, so that the program can be watched meeting I/O errors
 * and being killed in the middle of a copy.
 *
 * Each variable holds a text; a call acts on a descriptor whose path (as /proc/self/fd
 * shows it) contains that text:
 *   KESTRAND_FAULT_READ   reading from it fails with EIO
 *   KESTRAND_FAULT_WRITE  writing to it fails with EIO
 *   KESTRAND_FAULT_CLOSE  closing it fails with EIO (the descriptor is closed all the same)
 *   KESTRAND_FAULT_SLOW   reads and writes move at most 64 KiB and take 20 ms each; the
 *                         first one writes the process id to KESTRAND_FAULT_MARK
 * Cloning a whole file (FICLONE) is refused for a matching descriptor, so that the copy
 * goes through the calls above.
 *
 *   KESTRAND_FAULT_SWAP   a folder (host path) that another program swaps for a symlink to
 *                         KESTRAND_FAULT_SWAP_TO at the moment the process first opens it:
 *                         the folder is renamed to the same name with ".away", the link
 *                         put in its place, and then the open goes on (an open before
 *                         the folder exists swaps nothing).
 *   KESTRAND_FAULT_SWAP_AT  when set, the swap happens when the process first opens this
 *                         path instead (a folder inside the swapped one, say).
 *   KESTRAND_FAULT_SWAP_KIND  "entry": KESTRAND_FAULT_SWAP_TO itself (a file or a folder)
 *                         is renamed into the place instead of a link to it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

enum { kSlowChunk = 64 * 1024 };

static int Matches(int fd, const char* variable) {
  const char* wanted = getenv(variable);
  if (wanted == NULL || *wanted == '\0' || fd < 0) return 0;
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  int saved = errno;
  ssize_t n = readlink(link, path, sizeof path - 1);
  errno = saved;
  if (n <= 0) return 0;
  path[n] = '\0';
  return strstr(path, wanted) != NULL;
}

/* Fails the call with EIO when the descriptor matches. */
static int Fails(int fd, const char* variable) {
  if (!Matches(fd, variable)) return 0;
  errno = EIO;
  return 1;
}

/* Slows a transfer on a matching descriptor; returns the count to move. */
static size_t Crawl(int fd, size_t count) {
  if (!Matches(fd, "KESTRAND_FAULT_SLOW")) return count;
  static int marked;
  if (!__atomic_exchange_n(&marked, 1, __ATOMIC_SEQ_CST)) {
    const char* mark = getenv("KESTRAND_FAULT_MARK");
    if (mark != NULL) {
      char temp[4096];
      snprintf(temp, sizeof temp, "%s.part", mark);
      FILE* out = fopen(temp, "w");
      if (out != NULL) {
        fprintf(out, "%d\n", (int)getpid());
        fclose(out);
        rename(temp, mark);
      }
    }
  }
  struct timespec pause = {0, 20 * 1000 * 1000};
  int saved = errno;
  nanosleep(&pause, NULL);
  errno = saved;
  return count < kSlowChunk ? count : kSlowChunk;
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

/* Swaps the folder once, when a path the process opens names it. */
static void SwapIfNamed(int dirFd, const char* name) {
  const char* folder = getenv("KESTRAND_FAULT_SWAP");
  const char* to = getenv("KESTRAND_FAULT_SWAP_TO");
  if (folder == NULL || to == NULL || name == NULL) return;
  static int swapped;
  if (__atomic_load_n(&swapped, __ATOMIC_SEQ_CST)) return;
  int saved = errno;
  char path[8200];
  if (name[0] == '/' || dirFd == AT_FDCWD) {
    snprintf(path, sizeof path, "%s", name);
  } else {
    char link[64];
    char dir[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", dirFd);
    ssize_t n = readlink(link, dir, sizeof dir - 1);
    if (n <= 0) {
      errno = saved;
      return;
    }
    dir[n] = '\0';
    snprintf(path, sizeof path, "%s/%s", dir, name);
  }
  size_t length = strlen(path);
  while (length > 1 && path[length - 1] == '/') path[--length] = '\0';
  const char* at = getenv("KESTRAND_FAULT_SWAP_AT");
  if (at == NULL || *at == '\0') at = folder;
  /* An open of the folder before it is made swaps nothing: the swap waits for a folder. */
  if (strcmp(path, at) == 0) {
    char away[8200];
    snprintf(away, sizeof away, "%s.away", folder);
    if (rename(folder, away) == 0) {
      __atomic_store_n(&swapped, 1, __ATOMIC_SEQ_CST);
      const char* kind = getenv("KESTRAND_FAULT_SWAP_KIND");
      if (kind != NULL && strcmp(kind, "entry") == 0) {
        rename(to, folder);
      } else {
        symlink(to, folder);
      }
    }
  }
  errno = saved;
}

static mode_t ModeOf(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? (mode_t)va_arg(args, int) : 0;
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = ModeOf(flags, args);
  va_end(args);
  SwapIfNamed(AT_FDCWD, path);
  return NEXT(open)(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = ModeOf(flags, args);
  va_end(args);
  SwapIfNamed(AT_FDCWD, path);
  return NEXT(open64)(path, flags, mode);
}

int openat(int dirFd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = ModeOf(flags, args);
  va_end(args);
  SwapIfNamed(dirFd, path);
  return NEXT(openat)(dirFd, path, flags, mode);
}

int openat64(int dirFd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = ModeOf(flags, args);
  va_end(args);
  SwapIfNamed(dirFd, path);
  return NEXT(openat64)(dirFd, path, flags, mode);
}

ssize_t read(int fd, void* buffer, size_t count) {
  if (Fails(fd, "KESTRAND_FAULT_READ")) return -1;
  return NEXT(read)(fd, buffer, Crawl(fd, count));
}

ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
  if (Fails(fd, "KESTRAND_FAULT_READ")) return -1;
  return NEXT(pread64)(fd, buffer, Crawl(fd, count), offset);
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  if (Fails(fd, "KESTRAND_FAULT_READ")) return -1;
  return NEXT(pread)(fd, buffer, Crawl(fd, count), offset);
}

ssize_t readv(int fd, const struct iovec* iov, int count) {
  if (Fails(fd, "KESTRAND_FAULT_READ")) return -1;
  return NEXT(readv)(fd, iov, count);
}

ssize_t write(int fd, const void* buffer, size_t count) {
  if (Fails(fd, "KESTRAND_FAULT_WRITE")) return -1;
  return NEXT(write)(fd, buffer, Crawl(fd, count));
}

ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset) {
  if (Fails(fd, "KESTRAND_FAULT_WRITE")) return -1;
  return NEXT(pwrite64)(fd, buffer, Crawl(fd, count), offset);
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  if (Fails(fd, "KESTRAND_FAULT_WRITE")) return -1;
  return NEXT(pwrite)(fd, buffer, Crawl(fd, count), offset);
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
  if (Fails(fd, "KESTRAND_FAULT_WRITE")) return -1;
  return NEXT(writev)(fd, iov, count);
}

ssize_t copy_file_range(int in, off_t* inOffset, int out, off_t* outOffset, size_t count,
                        unsigned int flags) {
  if (Fails(in, "KESTRAND_FAULT_READ") || Fails(out, "KESTRAND_FAULT_WRITE")) return -1;
  count = Crawl(out, Crawl(in, count));
  return NEXT(copy_file_range)(in, inOffset, out, outOffset, count, flags);
}

ssize_t sendfile64(int out, int in, off_t* offset, size_t count) {
  if (Fails(in, "KESTRAND_FAULT_READ") || Fails(out, "KESTRAND_FAULT_WRITE")) return -1;
  count = Crawl(out, Crawl(in, count));
  return NEXT(sendfile64)(out, in, offset, count);
}

ssize_t sendfile(int out, int in, off_t* offset, size_t count) {
  if (Fails(in, "KESTRAND_FAULT_READ") || Fails(out, "KESTRAND_FAULT_WRITE")) return -1;
  count = Crawl(out, Crawl(in, count));
  return NEXT(sendfile)(out, in, offset, count);
}

ssize_t splice(int in, loff_t* inOffset, int out, loff_t* outOffset, size_t count,
               unsigned int flags) {
  if (Fails(in, "KESTRAND_FAULT_READ") || Fails(out, "KESTRAND_FAULT_WRITE")) return -1;
  count = Crawl(out, Crawl(in, count));
  return NEXT(splice)(in, inOffset, out, outOffset, count, flags);
}

int fsync(int fd) {
  if (Fails(fd, "KESTRAND_FAULT_WRITE")) return -1;
  return NEXT(fsync)(fd);
}

int fdatasync(int fd) {
  if (Fails(fd, "KESTRAND_FAULT_WRITE")) return -1;
  return NEXT(fdatasync)(fd);
}

int close(int fd) {
  int failing = Matches(fd, "KESTRAND_FAULT_CLOSE");
  int rc = NEXT(close)(fd);
  if (rc == 0 && failing) {
    errno = EIO;
    return -1;
  }
  return rc;
}

int ioctl(int fd, unsigned long request, ...) {
  va_list args;
  va_start(args, request);
  void* argument = va_arg(args, void*);
  va_end(args);
  int source = -1;
  if (request == FICLONE) source = (int)(long)argument;
  if (request == FICLONERANGE) source = (int)((struct file_clone_range*)argument)->src_fd;
  if (source >= 0 &&
      (Matches(source, "KESTRAND_FAULT_READ") || Matches(source, "KESTRAND_FAULT_SLOW") ||
       Matches(fd, "KESTRAND_FAULT_WRITE") || Matches(fd, "KESTRAND_FAULT_CLOSE") ||
       Matches(fd, "KESTRAND_FAULT_SLOW"))) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return NEXT(ioctl)(fd, request, argument);
}
