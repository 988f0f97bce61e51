#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints which of the program's folders include which: one line "from -> to: N" for each
# pair of folders, N the number of #include lines in the first folder's files that name a
# header of the second. Includes within a folder and of the platform are not counted.
# With --check it also says which lines break the order the folders depend in (shell on
# ops, launch, panes, config and res; ops on launch, panes and config; launch on panes and
# config; panes on config; config on res; every folder on common, the pieces they all
# share, and common on res alone), and exits 1 when there is any.
# --check also holds the platform's boundaries: the program's folders and the tests of the
# program include only the platform's public headers (see public_platform_header), and
# the script driver (platform/pm/script) stays out of the window system's state
# (platform/pm/core/state.h and the window and queue records in it), reaching the windows
# through platform/pm/core/script_access.h.
#
#   scripts/include-graph.sh [--check] [SOURCE-FOLDER]   (default: src of this checkout;
#   the tests are those of SOURCE-FOLDER/../tests)
set -eu

check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
src=${1:-$(dirname "$0")/../src}
folders="shell config panes launch ops res common"

# The folders each folder may include, besides itself.
allowed() {
  case $1 in
    shell) echo "ops launch panes config res common" ;;
    ops) echo "launch panes config res common" ;;
    launch) echo "panes config res common" ;;
    panes) echo "config res common" ;;
    config) echo "res common" ;;
    common) echo "res" ;;
    res) echo "" ;;
  esac
}

edges=$(for from in $folders; do
  [ -d "$src/$from" ] || continue
  grep -rHoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z_]+/[^"]+"' \
    --include='*.h' --include='*.cpp' "$src/$from" |
    sed -E 's/^([^:]+):.*"([a-z_]+)\/([^"]+)"$/\1 \2 \2\/\3/' |
    while read -r file to header; do
      [ "$to" = "$from" ] && continue
      case " $folders " in *" $to "*) ;; *) continue ;; esac
      echo "$from $to $header ${file#"$src"/}"
    done
done)

echo "$edges" | awk 'NF {
    n[$1 " -> " $2]++
  } END { for (e in n) print e ": " n[e] }' | sort

[ $check -eq 1 ] || exit 0

# The platform's public headers: those at the top of platform/, platform/dos/ and
# platform/pm/, and platform/session/session.h. The rest (dos/core, pm/core, pm/controls
# and the other folders of pm/, the other files of session/, charset/) is the platform's
# own. platform/dos/test_hooks.h is public to tests only. $2 is "src" or "test".
public_platform_header() {
  case $1 in
    platform/dos/test_hooks.h) [ "$2" = test ] ;;
    platform/session/session.h) return 0 ;;
    platform/*/*/*) return 1 ;;
    platform/dos/*.h | platform/pm/*.h) return 0 ;;
    platform/*/*) return 1 ;;
    platform/*.h) return 0 ;;
    *) return 1 ;;
  esac
}

# The platform headers a folder's files include: "file header" lines.
platform_includes() {
  grep -rHoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"platform/[^"]+"' \
    --include='*.h' --include='*.cpp' "$@" |
    sed -E 's/^([^:]+):.*"([^"]+)"$/\1 \2/' || true
}

# Says which files below $1 include a platform header that is not public to $2 ("src" or
# "test"), naming each by its path with $3 taken off and $4 put before it.
private_platform_includes() {
  platform_includes "$1" | while read -r file header; do
    public_platform_header "$header" "$2" ||
      echo "not a public platform header: ${4:-}${file#"$3"} includes $header"
  done
}

tests=$src/../tests
# The tests of the platform; every other folder of tests/ tests the program.
platform_tests="controls dos paint pm sdl session support"

status=0
{
  echo "$edges" | while read -r from to header file; do
    [ -n "$from" ] || continue
    case " $(allowed "$from") " in
      *" $to "*) ;;
      *) echo "against the order: $file includes $header" ;;
    esac
  done

  for from in $folders; do
    [ -d "$src/$from" ] && private_platform_includes "$src/$from" src "$src/"
  done
  if [ -d "$tests" ]; then
    for dir in "$tests"/*/; do
      case " $platform_tests " in *" $(basename "$dir") "*) continue ;; esac
      private_platform_includes "$dir" test "$tests/" tests/
    done
  fi

  if [ -d "$src/platform/pm/script" ]; then
    platform_includes "$src/platform/pm/script" | while read -r file header; do
      case $header in
        platform/pm/core/state.h | platform/pm/core/window.h | platform/pm/core/thread_queue.h)
          echo "into the window system's state: ${file#"$src"/} includes $header" ;;
      esac
    done
  fi
} | sort >"${TMPDIR:-/tmp}/include-graph.$$"
if [ -s "${TMPDIR:-/tmp}/include-graph.$$" ]; then
  cat "${TMPDIR:-/tmp}/include-graph.$$"
  status=1
fi
rm -f "${TMPDIR:-/tmp}/include-graph.$$"
exit $status
