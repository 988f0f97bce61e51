/* tests/drives/hung_fuse.c: a tiny FUSE file system that stops answering on request, as a
 * network file system whose server hangs: one folder holding NOTE.TXT.
 *
 *   hung_fuse MOUNTPOINT [hung]
 *
 * Runs in the foreground. SIGUSR1 makes every request after it wait (in the server, so
 * the caller waits in the kernel), SIGUSR2 lets them answer again; "hung" starts hung.
 * The server ends when its parent does, and the mount goes with it (auto_unmount). */
#define FUSE_USE_VERSION 31

#include <errno.h>
#include <fuse.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <unistd.h>

static atomic_int g_hung;

static const char kNote[] = "hello\n";

static void OnHang(int signal) {
  (void)signal;
  atomic_store(&g_hung, 1);
}

static void OnAnswer(int signal) {
  (void)signal;
  atomic_store(&g_hung, 0);
}

/* Every request waits here while the file system hangs. */
static void WaitWhileHung(void) {
  while (atomic_load(&g_hung)) usleep(10000);
}

static void* Init(struct fuse_conn_info* conn, struct fuse_config* cfg) {
  (void)conn;
  /* Nothing is answered from the kernel's caches: each look goes to the server. */
  cfg->attr_timeout = 0;
  cfg->entry_timeout = 0;
  cfg->negative_timeout = 0;
  return NULL;
}

static int GetAttr(const char* path, struct stat* st, struct fuse_file_info* fi) {
  (void)fi;
  WaitWhileHung();
  memset(st, 0, sizeof *st);
  if (strcmp(path, "/") == 0) {
    st->st_mode = S_IFDIR | 0755;
    st->st_nlink = 2;
    return 0;
  }
  if (strcmp(path, "/NOTE.TXT") == 0) {
    st->st_mode = S_IFREG | 0644;
    st->st_nlink = 1;
    st->st_size = (off_t)(sizeof kNote - 1);
    return 0;
  }
  return -ENOENT;
}

static int Access(const char* path, int mask) {
  (void)mask;
  WaitWhileHung();
  return strcmp(path, "/") == 0 || strcmp(path, "/NOTE.TXT") == 0 ? 0 : -ENOENT;
}

static int OpenDir(const char* path, struct fuse_file_info* fi) {
  (void)fi;
  WaitWhileHung();
  return strcmp(path, "/") == 0 ? 0 : -ENOENT;
}

static int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
                   struct fuse_file_info* fi, enum fuse_readdir_flags flags) {
  (void)offset;
  (void)fi;
  (void)flags;
  WaitWhileHung();
  if (strcmp(path, "/") != 0) return -ENOENT;
  fill(buffer, ".", NULL, 0, 0);
  fill(buffer, "..", NULL, 0, 0);
  fill(buffer, "NOTE.TXT", NULL, 0, 0);
  return 0;
}

static int Open(const char* path, struct fuse_file_info* fi) {
  (void)fi;
  WaitWhileHung();
  return strcmp(path, "/NOTE.TXT") == 0 ? 0 : -ENOENT;
}

static int Read(const char* path, char* buffer, size_t size, off_t offset,
                struct fuse_file_info* fi) {
  (void)path;
  (void)fi;
  WaitWhileHung();
  if (offset >= (off_t)(sizeof kNote - 1)) return 0;
  size_t left = sizeof kNote - 1 - (size_t)offset;
  if (size > left) size = left;
  memcpy(buffer, kNote + offset, size);
  return (int)size;
}

static int StatFs(const char* path, struct statvfs* st) {
  (void)path;
  WaitWhileHung();
  memset(st, 0, sizeof *st);
  st->f_bsize = 4096;
  st->f_frsize = 4096;
  st->f_blocks = 1000;
  st->f_bfree = 500;
  st->f_bavail = 500;
  st->f_namemax = 255;
  return 0;
}

static const struct fuse_operations kOperations = {
    .getattr = GetAttr,
    .access = Access,
    .opendir = OpenDir,
    .readdir = ReadDir,
    .open = Open,
    .read = Read,
    .statfs = StatFs,
    .init = Init,
};

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: hung_fuse MOUNTPOINT [hung]\n");
    return 2;
  }
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (argc > 2 && strcmp(argv[2], "hung") == 0) atomic_store(&g_hung, 1);
  struct sigaction hang = {0};
  hang.sa_handler = OnHang;
  sigaction(SIGUSR1, &hang, NULL);
  struct sigaction answer = {0};
  answer.sa_handler = OnAnswer;
  sigaction(SIGUSR2, &answer, NULL);
  char* fuseArgs[] = {argv[0], "-f", "-o", "fsname=kestrand-hung,auto_unmount", argv[1], NULL};
  return fuse_main(5, fuseArgs, &kOperations, NULL);
}
