#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# bench/progress.sh: what showing progress costs on a real display. Copies a folder of
# small files with the real program in real windows (SDL on an Xvfb screen) and headless
# (no display at all), alternately, and prints the medians: "copy_sdl_ms N",
# "copy_headless_ms N", their ratio "display_cost_ratio R", and the number of times the
# program put pixels on the screen during one copy ("presents N", counted by a small
# preload library built here).
#
#   bench/progress.sh [KESTRAND-EXECUTABLE] [FILES] [ROUNDS]
#
# Needs Xvfb, python3 and a C compiler. Not part of the tests.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$here/build/default/bin/kestrand}
files=${2:-10000}
rounds=${3:-3}
[ -x "$program" ] || { echo "progress.sh: no program at $program (build it first)" >&2; exit 2; }
for tool in Xvfb python3 cc; do
  command -v "$tool" >/dev/null || { echo "progress.sh: $tool is not installed" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Counts the window-surface updates SDL makes (each one puts pixels on the screen).
cat >"$work/count.c" <<'EOF'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>
/* The count lives in a file mapped shared, so that it is there however the program ends. */
static unsigned long* presents;
__attribute__((constructor)) static void start(void) {
  const char* path = getenv("PRESENT_COUNT_FILE");
  int fd = path ? open(path, O_RDWR | O_CREAT | O_TRUNC, 0600) : -1;
  if (fd < 0 || ftruncate(fd, sizeof *presents) != 0) return;
  void* map = mmap(NULL, sizeof *presents, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (map != MAP_FAILED) presents = map;
}
static void count(void) {
  if (presents) __atomic_add_fetch(presents, 1, __ATOMIC_RELAXED);
}
int SDL_UpdateWindowSurface(void* window) {
  static int (*real)(void*);
  if (!real) real = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
  count();
  return real(window);
}
int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int n) {
  static int (*real)(void*, const void*, int);
  if (!real) real = (int (*)(void*, const void*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
  count();
  return real(window, rects, n);
}
EOF
cc -shared -fPIC -O2 -o "$work/count.so" "$work/count.c" -ldl

KESTRAND_BENCH_DIR="$here/bench" exec python3 - "$program" "$files" "$rounds" "$work" <<'EOF'
import os, shutil, statistics, subprocess, sys, time

program, files, rounds, work = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
SCRIPT = ("wait\nclick 101 0\nkey F5\nawait 400\nwait\nkey End\nkey Shift+Home\n"
          "key Delete\ntype D:\\\nwait\npush 403\nwait\nclose\n")

sys.path.insert(0, os.environ["KESTRAND_BENCH_DIR"])
from xvfb import start_xvfb  # noqa: E402

tree = os.path.join(work, "tree")
source = os.path.join(tree, "c", "SRC")
os.makedirs(source)
for i in range(files):
    with open(os.path.join(source, f"F{i:05d}.TXT"), "wb") as f:
        f.write(b"k" * 100)
with open(os.path.join(work, "script"), "w") as f:
    f.write(SCRIPT)

def copy_once(backend, display):
    target = os.path.join(tree, "d")
    shutil.rmtree(target, ignore_errors=True)
    os.makedirs(target)
    config = os.path.join(work, "config")
    shutil.rmtree(config, ignore_errors=True)
    os.makedirs(config)
    count = os.path.join(work, "presents")
    env = dict(os.environ, KESTRAND_BACKEND=backend, KESTRAND_SCRIPT=os.path.join(work, "script"),
               KESTRAND_SCRIPT_TIMEOUT="600", KESTRAND_TRANSCRIPT=os.path.join(work, "transcript"),
               KESTRAND_DRIVES=f"C={tree}/c;D={target}", KESTRAND_PROFILE=f"{config}/profile",
               XDG_CONFIG_HOME=config, KESTRAND_CONSOLE="none",
               KESTRAND_CONSOLE_LOG=f"{work}/console.log", PRESENT_COUNT_FILE=count,
               LD_PRELOAD=os.path.join(work, "count.so"))
    env.pop("WAYLAND_DISPLAY", None)
    if display:
        env["DISPLAY"] = display
    began = time.monotonic()
    subprocess.run([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=900, check=False)
    took = (time.monotonic() - began) * 1000
    copied = len(os.listdir(os.path.join(target, "SRC"))) if os.path.isdir(os.path.join(target, "SRC")) else 0
    if copied != files:
        sys.exit(f"progress.sh: the {backend} copy made {copied} of {files} files")
    presents = 0
    if os.path.exists(count):
        with open(count, "rb") as f:
            presents = int.from_bytes(f.read(8), sys.byteorder)
    return took, presents

server, display = start_xvfb()
sdl, headless, presents = [], [], []
try:
    for _ in range(rounds):
        took, shown = copy_once("sdl", display)
        sdl.append(took)
        presents.append(shown)
        headless.append(copy_once("headless", None)[0])
finally:
    server.terminate()
    server.wait()

print("rounds: sdl_ms " + " ".join(str(round(t)) for t in sdl) + ", headless_ms " +
      " ".join(str(round(t)) for t in headless) + ", presents " + " ".join(map(str, presents)),
      file=sys.stderr)
print(f"copy_sdl_ms {round(statistics.median(sdl))}")
print(f"copy_headless_ms {round(statistics.median(headless))}")
print(f"display_cost_ratio {statistics.median(sdl) / statistics.median(headless):.2f}")
print(f"presents {round(statistics.median(presents))}")
EOF
