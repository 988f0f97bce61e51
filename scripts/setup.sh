#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, running and testing need. Runs as root or
# through sudo; does nothing when everything is installed already.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev googletest
  libsdl2-dev libfreetype-dev libfontconfig-dev libpng-dev zlib1g-dev
  libxxhash-dev  # verified copies compare by XXH3-128
  fonts-dejavu-core fonts-noto-cjk  # fonts-noto-cjk: host names in CJK scripts
  libx11-dev
  xvfb xdotool xauth x11-apps x11-utils openbox fluxbox icewm wmctrl
  util-linux mount
  fuse3 libfuse3-dev  # the hung-drive tests: a FUSE server they make hang
  clang-format clang-tidy
  desktop-file-utils man-db groff-base dpkg-dev
  file  # CPack's Debian package generator reads the programs' library dependencies with it
  python3  # bench/: the display helper of the start-up and progress benchmarks
  debootstrap  # scripts/fresh-machine.sh
  gdu  # scripts/bench.sh: the parallel disk-usage peer of Size
  clang-14 libclang-rt-14-dev llvm-14  # the fuzz targets: libFuzzer and llvm-symbolizer
  trash-cli  # lists and restores what Erase put in the trash, in the tests
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
echo "setup: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
