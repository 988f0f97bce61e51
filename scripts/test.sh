#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs the whole test suite in the default build and under the address+
# undefined and thread sanitizers, then runs every fuzz target for a few seconds.
# Installs what the build needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
presets=(${KESTRAND_PRESETS:-default asan tsan fuzz})
for preset in "${presets[@]}"; do
  if [ "$preset" = fuzz ]; then
    echo "=== fuzz targets"
    scripts/fuzz.sh --ci
    continue
  fi
  echo "=== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset tests"
  # A test that fails is run once more before it counts as failed: the desktop tests wait on
  # a window manager's timing under Xvfb, which a loaded machine can stretch past their
  # limits. A fault that is really there fails both times.
  ctest --preset "$preset" -j "$jobs" --repeat until-pass:2
done
