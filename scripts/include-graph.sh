#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints which of the program's folders include which: one line "from -> to: N" for each
# pair of folders, N the number of #include lines in the first folder's files that name a
# header of the second. Includes within a folder and of the platform are not counted.
# With --check it also says which lines break the order the folders depend in (shell on
# ops, launch, panes, config and res; ops on launch, panes and config; launch on panes and
# config; panes on config; config on res; every folder on common, the pieces they all
# share, and common on res alone), and exits 1 when there is any.
#
#   scripts/include-graph.sh [--check] [SOURCE-FOLDER]   (default: src of this checkout)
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
status=0
echo "$edges" | while read -r from to header file; do
  [ -n "$from" ] || continue
  case " $(allowed "$from") " in
    *" $to "*) ;;
    *) echo "against the order: $file includes $header" ;;
  esac
done | sort >"${TMPDIR:-/tmp}/include-graph.$$"
if [ -s "${TMPDIR:-/tmp}/include-graph.$$" ]; then
  cat "${TMPDIR:-/tmp}/include-graph.$$"
  status=1
fi
rm -f "${TMPDIR:-/tmp}/include-graph.$$"
exit $status
