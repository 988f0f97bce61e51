#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clang-tidy over the platform's sources with the default build's compile commands
# (a configured tree is enough; nothing needs to be built). Any finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/default/compile_commands.json ] || cmake --preset default >/dev/null
# Four files to a run, as many runs at once as there are cores, each run's report written
# whole. The compile commands are GCC's: clang-tidy's clang does not know some of its
# warning options, which is no finding; the counts of warnings it keeps to itself outside
# the platform are left out.
git ls-files -z -- 'src/platform/*.cpp' |
  xargs -0 -r -n 4 -P "$(nproc)" bash -c '
    status=0
    report=$(clang-tidy -p build/default --quiet --extra-arg=-Wno-unknown-warning-option \
      "$@" 2>&1) || status=$?
    grep -v -E "^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$" <<<"$report" || true
    exit "$status"' tidy
