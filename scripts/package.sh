#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of Kestrand/2 (installing what the build needs first) and
# prints its path: build/default/kestrand_VERSION_ARCHITECTURE.deb.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" \
  --target kestrand kestrand-cmd kestrand_icons kestrand_man_pages >/dev/null
(cd build/default && cpack >/dev/null)
ls "$here"/build/default/kestrand_*.deb
