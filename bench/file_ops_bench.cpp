// SPDX-License-Identifier: GPL-3.0-or-later
// bench/file_ops_bench.cpp: times the base services' copy, directory search and name
// resolution against cp, ls and bare lstat calls on the same data, and prints the ratios
// (ours / host).
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/dos/core/resolve.h"
#include "platform/dos/dos.h"

namespace fs = std::filesystem;

namespace {

double Seconds(const std::function<void()>& work, int repeats) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < repeats; ++i) work();
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / repeats;
}

void Host(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "bench: '%s' failed\n", command.c_str());
    std::exit(1);
  }
}

// Resolves names that a folder of `size` long-named entries does not hold yet, as a copy
// into it does for every file, against one lstat per name.
void ResolveNewNames(const fs::path& root, int size) {
  const fs::path folder = root / ("names" + std::to_string(size));
  fs::create_directories(folder);
  for (int i = 0; i < size; ++i) {
    std::ofstream(folder / ("Piste " + std::to_string(i) + " - titre.mp3"));
  }
  const std::string program = "C:\\NAMES" + std::to_string(size) + "\\";
  constexpr int kNames = 200;
  auto resolveNew = [&](int i) {
    auto resolved =
        dos::ResolveName(program + "N" + std::to_string(i) + ".NEW", dos::Resolve::kMayBeNew);
    if (!resolved.ok() || resolved->exists) std::exit(1);
  };
  // The first name lists the folder; a listing taken right after the folder changed is
  // taken again at the next use, so the folder rests a moment first.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  double first = Seconds([&] { resolveNew(kNames); }, 1);
  double ours = Seconds(
      [&] {
        for (int i = 0; i < kNames; ++i) resolveNew(i);
      },
      3);
  double host = Seconds(
      [&] {
        struct stat st {};
        for (int i = 0; i < kNames; ++i) {
          if (lstat((folder / ("N" + std::to_string(i) + ".NEW")).c_str(), &st) == 0) {
            std::exit(1);
          }
        }
      },
      3);
  std::printf(
      "resolve %d new names in %d entries: first %.4fs, then ours %.6fs  lstat %.6fs  "
      "ratio %.1f\n",
      kNames, size, first, ours, host, ours / host);
}

}  // namespace

int main() {
  char pattern[] = "/tmp/kestrand-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path root = pattern;
  fs::create_directories(root / "src" / "many");
  {
    std::ofstream big(root / "src" / "BIG.DAT", std::ios::binary);
    std::string block(1 << 20, 'k');
    for (int i = 0; i < 64; ++i) big << block;
  }
  for (int i = 0; i < 2000; ++i) {
    std::ofstream(root / "src" / "many" / ("F" + std::to_string(i) + ".TXT")) << i;
  }
  setenv("KESTRAND_DRIVES", ("C=" + root.string()).c_str(), 1);
  DosSetDefaultDisk(3);

  const std::string big = (root / "src" / "BIG.DAT").string();
  const std::string hostTarget = (root / "host.dat").string();
  double ours = Seconds([] { DosCopy("C:\\SRC\\BIG.DAT", "C:\\OURS.DAT", DCPY_EXISTING); }, 5);
  double host = Seconds([&] { Host("cp --preserve=timestamps " + big + " " + hostTarget); }, 5);
  std::printf("copy 64 MiB:        ours %.4fs  cp %.4fs  ratio %.2f\n", ours, host,
              ours / host);

  auto scan = [] {
    HDIR dir = HDIR_CREATE;
    FILEFINDBUF3 entry;
    ULONG count = 1;
    APIRET rc = DosFindFirst("C:\\SRC\\MANY\\*.*", &dir, 0x37, &entry, sizeof entry, &count,
                             FIL_STANDARD);
    while (rc == NO_ERROR) rc = DosFindNext(dir, &entry, sizeof entry, &count);
    DosFindClose(dir);
  };
  ours = Seconds(scan, 20);
  host =
      Seconds([&] { Host("ls -la " + (root / "src" / "many").string() + " >/dev/null"); }, 20);
  std::printf("list 2000 entries:  ours %.4fs  ls %.4fs  ratio %.2f\n", ours, host,
              ours / host);

  ResolveNewNames(root, 16384);
  ResolveNewNames(root, 65536);

  fs::remove_all(root);
  return 0;
}
