#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs CI (.ci/run) the way a new contributor would meet it: on a minimal Debian 12 made
# with debootstrap and nothing else installed, in a clone of this checkout's committed
# HEAD, inside a chroot. Shows whether scripts/setup.sh installs everything the build and
# the tests use. Needs root and the network (for Debian's packages); not part of CI.
#
#   scripts/fresh-machine.sh [--refresh] [--keep]
#
# The debootstrapped root is made once and kept under the cache folder
# (KESTRAND_FRESH_CACHE, default $XDG_CACHE_HOME/kestrand-fresh or
# /var/cache/kestrand-fresh); each run works on a new copy of it. --refresh makes the root
# anew; --keep leaves the run's copy in place for a look afterwards. The mirror is the one
# this machine's apt uses (KESTRAND_FRESH_MIRROR overrides it). Prints the log's tail, the
# log's path and the time taken; exits with .ci/run's status.
set -euo pipefail

# The whole script is one block, read before it runs: a checkout changed during the run
# (a rebase, an edit) does not change the script under it.
{

refresh=0
keep=0
for arg in "$@"; do
  case "$arg" in
    --refresh) refresh=1 ;;
    --keep) keep=1 ;;
    *) echo "usage: $0 [--refresh] [--keep]" >&2; exit 2 ;;
  esac
done

[ "$(id -u)" -eq 0 ] || { echo "fresh-machine: run as root (debootstrap, chroot and mounts need it)" >&2; exit 1; }
for tool in debootstrap unshare git findmnt; do
  command -v "$tool" >/dev/null || {
    echo "fresh-machine: $tool is missing (apt-get install debootstrap util-linux mount git)" >&2
    exit 1
  }
done

repo="$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)"
commit="$(git -C "$repo" rev-parse HEAD)"
suite=bookworm
cache="${KESTRAND_FRESH_CACHE:-${XDG_CACHE_HOME:-/var/cache}/kestrand-fresh}"
base="$cache/$suite-minbase"
run="$cache/run"
log="$cache/ci.log"
mkdir -p "$cache"

# The first mirror this machine's apt lists for the suite (one-line or deb822 sources).
host_mirror() {
  local files=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
  local f
  for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    awk -v suite="$suite" '
      /^[[:space:]]*deb[[:space:]]/ {
        for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i ~ /:\/\//) { if ($(i + 1) == suite) { print $i; exit } break }
      }
      /^[[:space:]]*$/ { uris = ""; suites = ""; deb = 0 }
      /^Types:/ { deb = ($0 ~ /[[:space:]]deb([[:space:]]|$)/) }
      /^URIs:/ { uris = $2 }
      /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == suite) suites = suite }
      deb && uris != "" && suites != "" { print uris; exit }
    ' "$f"
  done | head -n 1
}
mirror="${KESTRAND_FRESH_MIRROR:-$(host_mirror)}"
mirror="${mirror:-http://deb.debian.org/debian}"

# The mount points at or below a folder, deepest first.
mounts_below() {
  findmnt -rn -o TARGET | awk -v top="$1" '$0 == top || index($0, top "/") == 1' | sort -r
}

# Removes a folder only when nothing is mounted at or below it: rm -rf must never reach
# through a mount into another file system (the host's /dev, say).
remove_tree() {
  [ -e "$1" ] || return 0
  if [ -n "$(mounts_below "$1")" ]; then
    echo "fresh-machine: not removing $1: still mounted there:" >&2
    mounts_below "$1" >&2
    return 1
  fi
  rm -rf --one-file-system "$1"
}

exec 9>"$cache/lock"
flock -n 9 || { echo "fresh-machine: another run holds $cache/lock" >&2; exit 1; }

if [ "$refresh" -eq 1 ]; then remove_tree "$base"; fi
if [ ! -d "$base" ]; then
  echo "fresh-machine: making a minimal $suite root from $mirror (kept in $base)"
  made=$(date +%s)
  remove_tree "$base.part"
  debootstrap --variant=minbase "$suite" "$base.part" "$mirror" >"$cache/debootstrap.log" 2>&1 || {
    tail -n 20 "$cache/debootstrap.log" >&2
    echo "fresh-machine: debootstrap failed (log: $cache/debootstrap.log)" >&2
    exit 1
  }
  rm -rf --one-file-system "$base.part/var/cache/apt/archives/"*.deb
  mv "$base.part" "$base"
  echo "fresh-machine: the root took $(($(date +%s) - made)) s"
fi

start=$(date +%s)
remove_tree "$run"
cp -a "$base" "$run"
cp -L /etc/resolv.conf "$run/etc/resolv.conf"
git clone -q --no-checkout "$repo" "$run/root/kestrand"
git -C "$run/root/kestrand" checkout -q --detach "$commit"
echo "fresh-machine: running .ci/run on $commit in $run"
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
  echo "fresh-machine: note: changes not committed in $repo are not part of the run"
fi

# Everything below runs in a mount and PID namespace of its own, with private propagation:
# no mount made there is seen by the host, none of the host's later mounts come in, and
# when .ci/run ends every process it left and every mount is gone with the namespace. /dev
# is a new tmpfs with the usual nodes, not a bind of the host's /dev.
inner='
set -eu
root="$1"
cleanup() {
  for m in $(findmnt -rn -o TARGET | awk -v top="$root" "\$0 == top || index(\$0, top \"/\") == 1" | sort -r); do
    umount "$m" 2>/dev/null || umount -l "$m"
  done
}
trap cleanup EXIT
# The root is a mount point of its own, as on a real machine (tests make their mounts
# private from "/").
mount --bind "$root" "$root"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount -t tmpfs -o mode=0755,size=64m dev "$root/dev"
for node in "null c 1 3" "zero c 1 5" "full c 1 7" "random c 1 8" "urandom c 1 9" "tty c 5 0"; do
  set -- $node
  mknod -m 0666 "$root/dev/$1" "$2" "$3" "$4"
done
# FUSE, as a Debian machine has it, where this kernel has it.
if [ -c /dev/fuse ]; then mknod -m 0666 "$root/dev/fuse" c 10 229; fi
mkdir "$root/dev/pts" "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"
chroot "$root" /usr/bin/env -i HOME=/root CI=true TERM=dumb LANG=C.UTF-8 \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c "cd /root/kestrand && bash .ci/run" </dev/null
'
status=0
unshare --mount --propagation private --pid --fork bash -c "$inner" fresh-machine "$run" \
  >"$log" 2>&1 || status=$?
elapsed=$(($(date +%s) - start))

tail -n 40 "$log"
echo "fresh-machine: .ci/run exited with $status after $((elapsed / 60)) min $((elapsed % 60)) s (log: $log)"
if [ "$keep" -eq 0 ]; then
  remove_tree "$run" || status=1
fi
exit "$status"
}
