#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clang-tidy over the platform's sources with the default build's compile commands.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/default/compile_commands.json ] || cmake --preset default >/dev/null
git ls-files -z -- 'src/platform/*.cpp' |
  xargs -0 -r -n 4 -P "$(nproc)" clang-tidy -p build/default --quiet
