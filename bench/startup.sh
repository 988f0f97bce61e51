#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# bench/startup.sh: start-up of the real program in real windows (SDL on an Xvfb screen of
# 1024x768): the time from starting it to the first painted frame on the screen (the panes'
# pale yellow visible), and its resident memory once it has settled. Prints the medians of
# a few rounds as "startup_ms N" and "rss_kb N", and "audio_libraries N" (sound libraries
# mapped into the process; the program makes no sound and should load none).
#
#   bench/startup.sh [KESTRAND-EXECUTABLE] [ROUNDS]
#
# Needs Xvfb and xwd (scripts/setup.sh installs them) and python3. Not part of the tests.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$here/build/default/bin/kestrand}
rounds=${2:-5}
[ -x "$program" ] || { echo "startup.sh: no program at $program (build it first)" >&2; exit 2; }
for tool in Xvfb xwd python3; do
  command -v "$tool" >/dev/null || { echo "startup.sh: $tool is not installed" >&2; exit 2; }
done

KESTRAND_BENCH_DIR="$here/bench" exec python3 - "$program" "$rounds" <<'EOF'
import os, signal, statistics, struct, subprocess, sys, tempfile, time

program, rounds = sys.argv[1], int(sys.argv[2])
PANE_YELLOW = 0xFFFFCC
AUDIO = ("libasound", "libpulse", "libjack", "libsndio", "libpipewire", "libaudio")

sys.path.insert(0, os.environ["KESTRAND_BENCH_DIR"])
from xvfb import start_xvfb  # noqa: E402

def yellow_pixels(display):
    """How many pixels of the screen show the panes' colour (xwd, 24 or 32 bits a pixel)."""
    data = subprocess.run(["xwd", "-root", "-silent", "-display", display],
                          capture_output=True).stdout
    if len(data) < 100:
        return 0
    f = struct.unpack(">25I", data[:100])
    header, width, height, order = f[0], f[4], f[5], f[7]
    bpp, line, colours = f[11] // 8, f[12], f[19]
    start = header + colours * 12
    if bpp not in (3, 4):
        return 0
    want = PANE_YELLOW.to_bytes(3, "big")
    want = want[::-1] if order == 0 else want  # LSBFirst: blue, green, red
    count = 0
    for y in range(0, height, 4):  # every fourth line is plenty to see the panes
        row = data[start + y * line: start + y * line + width * bpp]
        count += row.count(want + b"\x00") if bpp == 4 else row.count(want)
    return count

def rss_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for entry in status:
            if entry.startswith("VmRSS:"):
                return int(entry.split()[1])
    return 0

def audio_libraries(pid):
    with open(f"/proc/{pid}/maps") as maps:
        names = {line.split()[-1] for line in maps if "/" in line}
    return sorted(n for n in names if any(a in os.path.basename(n) for a in AUDIO))

server, display = start_xvfb()
times, sizes, audio = [], [], []
try:
    for _ in range(rounds):
        with tempfile.TemporaryDirectory() as tree:
            for d in ("c", "d", "config"):
                os.mkdir(os.path.join(tree, d))
            env = dict(os.environ, DISPLAY=display, KESTRAND_BACKEND="sdl",
                       KESTRAND_DRIVES=f"C={tree}/c;D={tree}/d",
                       KESTRAND_PROFILE=f"{tree}/config/profile",
                       XDG_CONFIG_HOME=f"{tree}/config", KESTRAND_CONSOLE="none",
                       KESTRAND_CONSOLE_LOG=f"{tree}/console.log")
            env.pop("WAYLAND_DISPLAY", None)
            began = time.monotonic()
            child = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
            painted = None
            while time.monotonic() - began < 20 and child.poll() is None:
                if yellow_pixels(display) > 1000:
                    painted = time.monotonic()
                    break
            if painted is None:
                child.kill()
                child.wait()
                sys.exit("startup.sh: the program painted no frame within 20 s")
            time.sleep(1.5)  # settled: fonts, panes and the first presents are done
            times.append((painted - began) * 1000)
            sizes.append(rss_kb(child.pid))
            audio.append(len(audio_libraries(child.pid)))
            child.send_signal(signal.SIGTERM)
            try:
                child.wait(5)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()
finally:
    server.terminate()
    server.wait()

print("rounds: startup_ms " + " ".join(str(round(t)) for t in times) + ", rss_kb " + " ".join(map(str, sizes)), file=sys.stderr)
print(f"startup_ms {round(statistics.median(times))}")
print(f"rss_kb {round(statistics.median(sizes))}")
print(f"audio_libraries {max(audio)}")
EOF
