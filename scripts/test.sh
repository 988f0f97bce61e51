#!/usr/bin/env bash
# Builds and runs the whole test suite in the default build and under the address+
# undefined and thread sanitizers. Installs what the build needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
presets=(${KESTRAND_PRESETS:-default asan tsan})
for preset in "${presets[@]}"; do
  echo "=== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done
