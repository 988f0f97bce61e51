#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Kestrand/2 (installing what the build needs first) and starts it with the
# arguments given, in the folder it was called from.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
(
  cd "$here"
  scripts/setup.sh
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$(nproc)" --target kestrand kestrand-cmd >/dev/null
)
exec "$here/build/default/bin/kestrand" "$@"
