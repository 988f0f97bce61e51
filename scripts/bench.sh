#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/bench.sh: the file operations of the real program, run headless under the
# script driver, side by side with the host's tools on the same data (warm cache),
# alternately, several rounds; prints the medians and our time over the host's.
#
#   scripts/bench.sh [--quick] [--rounds N]
#                    [--only copy,erase,size,find,pane,copysel,erasesel,big,trash,verify]
#                    [--timeout SECONDS] [--build DIR] [--no-names] [--cores K]
#
# The data sets are made under a temporary folder (removed at the end; $BENCH_DIR to
# choose where): one folder of 1k, 4k, 16k and 64k files of 1 KiB, a tree of 100k files
# in 1,000 folders, a 1 GiB file and a 20 GB sparse file (--quick: 1k and 4k, a tree of
# 2,000 files, 64 MiB, 1 GB sparse). A program run is timed from start to end, and the
# median time of the same script on an empty folder (an empty file for the single-file
# copies) is taken off: start-up, dialogs and the script driver's settling are left
# out, so the figure is the operation's own time on the data. A run longer than the
# timeout (default 900 s) is stopped and shown as ">N". --no-names turns the option that
# shows each file's name in the progress dialog off (it is on by default). copysel and
# erasesel select every file of a folder's pane (Ctrl+S) and copy (F5) or erase (F8)
# them, against cp and rm on the same files. trash erases a tree of 10k files (--quick:
# 2,000) to the trash (tras: on) against the program's own Erase without it; verify
# copies the 100k tree with verified copies (veri: on) against the program's own copy
# without them. Copies are measured against cp -a, which keeps modes, times and stored
# attributes as Copy does, with cp -r beside it; the tree copy also against cp -a run on
# the tree's top folders N at a time (xargs -P, N the cores in use, at most 8), and the
# tree's size also against a parallel disk-usage tool (gdu) where one is installed.
# --cores K runs everything, the program and the host's tools, on K cores (taskset).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
quick=0
rounds=3
only="copy,erase,size,find,pane,copysel,erasesel,big,trash,verify"
timeout_s=900
build="$here/build/default"
names_option=""
cores=""
args=("$@")
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --rounds) rounds="$2"; shift ;;
    --only) only="$2"; shift ;;
    --timeout) timeout_s="$2"; shift ;;
    --build) build="$2"; shift ;;
    --no-names) names_option="fils: off\n" ;;
    --cores) cores="$2"; shift ;;
    -h|--help) sed -n '2,27p' "$0"; exit 0 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
# --cores K: the whole run again on the first K of the cores this process may use.
if [ -n "$cores" ] && [ -z "${KESTRAND_BENCH_PINNED:-}" ]; then
  command -v taskset >/dev/null || { echo "--cores needs taskset (util-linux)" >&2; exit 1; }
  [[ "$cores" =~ ^[1-9][0-9]*$ ]] || { echo "--cores takes a number of cores" >&2; exit 2; }
  allowed=$(taskset -pc $$ | sed 's/.*: //')
  chosen=$(echo "$allowed" | tr ',' '\n' | awk -F- '{ if (NF == 2) for (c = $1; c <= $2; c++) print c; else print $1 }' | head -n "$cores" | paste -sd, -)
  if [ "$(echo "$chosen" | tr ',' '\n' | wc -l)" -lt "$cores" ]; then
    echo "--cores $cores: only $allowed may be used here" >&2
    exit 2
  fi
  KESTRAND_BENCH_PINNED="$chosen" exec taskset -c "$chosen" "$0" "${args[@]}"
fi
in_use=$(nproc)
side_by_side=$((in_use < 8 ? in_use : 8))
gdu_tool=$(command -v gdu || true)

program="$build/bin/kestrand"
if [ ! -x "$program" ]; then
  echo "no program at $program: build first (cmake --preset default && cmake --build --preset default)" >&2
  exit 1
fi

work="$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/kestrand-bench.XXXXXX")"
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT

if [ "$quick" = 1 ]; then
  folder_sizes="1000 4000"; tree_dirs=20; tree_group=2; tree_files=100; big_mib=64; sparse_gb=1; trash_dirs=20
else
  folder_sizes="1000 4000 16000 64000"; tree_dirs=1000; tree_group=100; tree_files=100; big_mib=1024; sparse_gb=20
  trash_dirs=100
fi
wants() { [[ ",$only," == *",$1,"* ]]; }

# ----------------------------------------------------------------------------- data
kib="$(head -c 1024 /dev/zero | tr '\0' 'k')"
make_folder() {  # DIR COUNT: COUNT files of 1 KiB with plain short names
  mkdir -p "$1"
  local name
  (cd "$1" && for ((i = 0; i < $2; i++)); do
    printf -v name 'F%06d.DAT' "$i"
    printf '%s' "$kib" > "$name"
  done)
}
echo "making the data sets in $work ..." >&2
for n in $folder_sizes; do make_folder "$work/sets/f$n/DATA" "$n"; done
for ((d = 0; d < tree_dirs; d++)); do
  make_folder "$work/sets/tree/DATA/$(printf 'D%04d' $((d / tree_group)))/$(printf 'S%05d' "$d")" "$tree_files"
done
tree_count=$((tree_dirs * tree_files))
if wants trash; then
  for ((d = 0; d < trash_dirs; d++)); do make_folder "$work/sets/trashtree/DATA/$(printf 'S%05d' "$d")" 100; done
fi
if wants big; then
  mkdir -p "$work/sets/big" "$work/sets/sparse"
  head -c "$((big_mib << 20))" /dev/urandom > "$work/sets/big/BIG.BIN"
  truncate -s "${sparse_gb}G" "$work/sets/sparse/SPARSE.IMG"
  printf 'start' | dd of="$work/sets/sparse/SPARSE.IMG" conv=notrunc status=none
  printf 'middle' | dd of="$work/sets/sparse/SPARSE.IMG" bs=1M seek=$((sparse_gb * 512)) conv=notrunc status=none
fi
mkdir -p "$work/sets/none/DATA" "$work/sets/nofile" "$work/out" "$work/profile"
make_folder "$work/sets/one/DATA" 1  # the selection rows' baseline: one file to select
: > "$work/sets/nofile/BIG.BIN"

# ----------------------------------------------------------------------------- runs
now_ns() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs the program on drive C: (and D:) with a script; prints its wall time in ms, or
# "timeout".
run_program() {  # C-DIR D-DIR CONFIG-EXTRA SCRIPT
  local ini="$work/bench.ini" script="$work/bench.script"
  printf 'dirl: c:\\\ndirr: d:\\\nsort: name\npara: off\ndele: off\n%b%b' "$names_option" "$3" > "$ini"
  printf 'wait\n%b\nwait\nclose\n' "$4" > "$script"
  local start end status=0
  rm -f "$work/transcript"
  start=$(now_ns)
  env KESTRAND_BACKEND=headless KESTRAND_SCREEN=1024x768 KESTRAND_SCRIPT="$script" \
    KESTRAND_SCRIPT_TIMEOUT="$timeout_s" KESTRAND_TRANSCRIPT="$work/transcript" \
    KESTRAND_DRIVES="C=$1;D=$2" KESTRAND_PROFILE="$work/profile/p" \
    KESTRAND_CONSOLE=none KESTRAND_CONSOLE_LOG="$work/console.log" \
    XDG_CONFIG_HOME="$work/profile" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" \
    timeout "$timeout_s" "$program" "$ini" > /dev/null 2>&1 || status=$?
  end=$(now_ns)
  if [ "$status" = 124 ]; then echo timeout; return; fi
  # A script with no step of its own (the pane rows) may leave no transcript.
  if [ -f "$work/transcript" ] && grep -q '^timeout:\|^error:' "$work/transcript"; then
    echo "script failed: $(grep -m1 '^timeout:\|^error:' "$work/transcript")" >&2
  fi
  echo $(((end - start) / 1000000))
}

run_host() {  # COMMAND...: prints its wall time in ms
  local start end
  start=$(now_ns)
  "$@" > /dev/null 2>&1 || true
  end=$(now_ns)
  echo $(((end - start) / 1000000))
}

prompt() { printf 'await 400\\nwait\\nkey End\\nkey Shift+Home\\nkey Delete\\ntype %s\\nwait\\npush 403\\nwait' "$1"; }

# The median time of OURS on the empty data set EMPTY (before each run, PREPARE).
baseline=0
measure_baseline() {  # EMPTY PREPARE OURS
  local times=() keep="$src"
  src="$1"
  for ((r = 0; r < rounds; r++)); do $2; times+=("$($3)"); done
  src="$keep"
  baseline=$(printf '%s\n' "${times[@]}" | median)
  baseline=${baseline%.*}
}

ratio_of() {  # OURS HOST: OURS / HOST as "1.23x", or n/a
  if [[ "$1" =~ ^[0-9.]+$ ]] && [[ "$2" =~ ^[0-9.]+$ ]]; then
    awk -v a="$1" -v b="$2" 'BEGIN { if (b < 1) b = 1; printf "%.2fx", a / b }'
  else
    echo "n/a"
  fi
}

results=()
# Records one row: our median against a host tool's, and against a second one beside it.
add_row() {  # LABEL SIZE OURS TOOL HOST [TOOL2 HOST2]
  local row
  row=$(printf '%-8s %-10s %-14s %10s %10s %9s' "$1" "$2" "$4" "$3" "$5" "$(ratio_of "$3" "$5")")
  if [ $# -ge 7 ]; then row+=$(printf '   %-8s %10s %9s' "$6" "$7" "$(ratio_of "$3" "$7")"); fi
  results+=("$row")
  echo "$row" >&2
}

# Times one operation over the rounds: OURS (a function printing ms, run on $src) and each
# host tool, alternately, with PREPARE (untimed) before each run. EMPTY: the data set for
# the baseline of OURS. A tool is "row:NAME:FUNCTION" (a row of its own) or
# "col:NAME:FUNCTION" (the second column of the row before).
series() {  # LABEL SIZE PREPARE OURS EMPTY TOOL...
  local label=$1 size=$2 prep=$3 ours_fn=$4 empty=${5:-$work/sets/none}
  shift 5
  local tools=("$@") times=() ours=() i r t timed_out=0
  measure_baseline "$empty" "$prep" "$ours_fn"
  for ((r = 0; r < rounds; r++)); do
    for i in "${!tools[@]}"; do
      $prep; t=$(${tools[i]##*:}); times[i]+=" $t"
    done
    $prep; t=$($ours_fn)
    if [ "$t" = timeout ]; then timed_out=1; break; fi
    ours+=("$((t > baseline ? t - baseline : 0))")
  done
  local ours_median row=() peer name
  if [ "$timed_out" = 1 ]; then ours_median=">$timeout_s"000; else ours_median=$(printf '%s\n' "${ours[@]}" | median); fi
  for i in "${!tools[@]}"; do
    peer=${tools[i]%:*}
    name=${peer#*:}
    if [ "${peer%%:*}" = row ] && [ ${#row[@]} -gt 0 ]; then
      add_row "$label" "$size" "$ours_median" "${row[@]}"
      row=()
    fi
    row+=("$name" "$(printf '%s\n' ${times[i]} | median)")
  done
  add_row "$label" "$size" "$ours_median" "${row[@]}"
}

set_name() { case "$1" in tree) echo "tree$tree_count" ;; *) echo "${1#f}" ;; esac; }
sets="$(for n in $folder_sizes; do printf 'f%s ' "$n"; done)tree"

sync

for s in $sets; do
  src="$work/sets/$s"
  name=$(set_name "$s")
  if wants copy; then
    prep() { rm -rf "$work/out"; mkdir -p "$work/out"; }
    ours() { run_program "$src" "$work/out" "" "click 101 0\\nkey F5\\n$(prompt 'D:\\')"; }
    host_a() { run_host cp -a "$src/DATA" "$work/out/"; }
    host_r() { run_host cp -r "$src/DATA" "$work/out/"; }
    # cp -a on the tree's top folders, N at a time: the pace of a copy that works side by side.
    host_side() {
      run_host sh -c 'mkdir "$2/DATA" && cd "$1/DATA" &&
        find . -mindepth 1 -maxdepth 1 -print0 | xargs -0 -P "$3" -I{} cp -a {} "$2/DATA/"' \
        sh "$src" "$work/out" "$side_by_side"
    }
    if [ "$s" = tree ]; then
      series copy "$name" prep ours "" "row:cp -a:host_a" "col:cp -r:host_r" \
        "row:cp -a x$side_by_side:host_side"
    else
      series copy "$name" prep ours "" "row:cp -a:host_a" "col:cp -r:host_r"
    fi
  fi
  if wants erase; then
    prep() { rm -rf "$work/victim"; mkdir -p "$work/victim"; cp -r "$src/DATA" "$work/victim/"; sync; }
    ours() { run_program "$work/victim" "$work/out" "" "click 101 0\\nkey F8"; }
    host() { run_host rm -rf "$work/victim/DATA"; }
    series erase "$name" prep ours "" "row:rm -rf:host"
  fi
  if wants size; then
    prep() { :; }
    ours() { run_program "$src" "$work/out" "" "click 101 0\\nkey F4\\nanswer OK"; }
    host() { run_host du -s "$src/DATA"; }
    host_gdu() { run_host "$gdu_tool" -n -p -s "$src/DATA"; }
    if [ "$s" = tree ] && [ -n "$gdu_tool" ]; then
      series size "$name" prep ours "" "row:du -s:host" "row:gdu:host_gdu"
    else
      series size "$name" prep ours "" "row:du -s:host"
    fi
  fi
  if wants find; then
    prep() { :; }
    ours() { run_program "$src" "$work/out" "" "key Ctrl+f\\n$(prompt NOMATCH.X)\\nanswer OK"; }
    host() { run_host find "$src" -name 'NOMATCH.X'; }
    series find "$name" prep ours "" "row:find -name:host"
  fi
  if wants pane && [ "$s" != tree ]; then
    prep() { :; }
    ours() { run_program "$src" "$work/out" "dirl: c:\\\\DATA\\n" ""; }
    host() { run_host ls -l "$src/DATA"; }
    series pane "$name" prep ours "" "row:ls -l:host"
  fi
  if wants copysel && [ "$s" != tree ]; then
    prep() { rm -rf "$work/out"; mkdir -p "$work/out"; }
    ours() { run_program "$src" "$work/out" "dirl: c:\\\\DATA\\n" "click 101 0\\nkey Ctrl+s\\nkey F5\\n$(prompt 'D:\\')"; }
    host_a() { run_host sh -c 'cd "$1" && cp -a -- * "$2"' sh "$src/DATA" "$work/out"; }
    host() { run_host sh -c 'cd "$1" && cp -- * "$2"' sh "$src/DATA" "$work/out"; }
    series copysel "$name" prep ours "$work/sets/one" "row:cp -a *:host_a" "col:cp *:host"
  fi
  if wants erasesel && [ "$s" != tree ]; then
    prep() { rm -rf "$work/victim"; mkdir -p "$work/victim"; cp -r "$src/DATA" "$work/victim/"; sync; }
    ours() { run_program "$work/victim" "$work/out" "dirl: c:\\\\DATA\\n" "click 101 0\\nkey Ctrl+s\\nkey F8"; }
    host() { run_host sh -c 'cd "$1" && rm -f -- *' sh "$work/victim/DATA"; }
    series erasesel "$name" prep ours "$work/sets/one" "row:rm *:host"
  fi
done

if wants big; then
  prep() { rm -rf "$work/out"; mkdir -p "$work/out"; }
  ours() { run_program "$src" "$work/out" "" "click 101 0\\nkey F5\\n$(prompt 'D:\\')"; }
  src="$work/sets/big"
  host() { run_host cp "$work/sets/big/BIG.BIN" "$work/out/"; }
  series copy "${big_mib}MiB" prep ours "$work/sets/nofile" "row:cp:host"
  src="$work/sets/sparse"
  host() { run_host cp "$work/sets/sparse/SPARSE.IMG" "$work/out/"; }
  series copy "${sparse_gb}GB-sparse" prep ours "$work/sets/nofile" "row:cp:host"
  rm -rf "$work/out"; mkdir -p "$work/out"
  run_program "$work/sets/sparse" "$work/out" "" "click 101 0\\nkey F5\\n$(prompt 'D:\\')" > /dev/null
  allocated_kib=$(du -k "$work/out/SPARSE.IMG" 2>/dev/null | cut -f1 || echo "?")
  source_kib=$(du -k "$work/sets/sparse/SPARSE.IMG" | cut -f1)
fi

# The program against itself with an option off: its time less the same baseline.
since_baseline() {  # COMMAND...
  local t
  t=$("$@")
  if [ "$t" = timeout ]; then echo timeout; else echo $((t > baseline ? t - baseline : 0)); fi
}

if wants trash; then
  src="$work/sets/trashtree"
  prep() { rm -rf "$work/victim" "$work/data/Trash"; mkdir -p "$work/victim"; cp -r "$src/DATA" "$work/victim/"; sync; }
  erase_script="click 101 0\\nkey F8"
  ours() {
    run_program "$work/victim" "$work/out" "tras: on\\n" "$erase_script"
    [ -d "$work/data/Trash/files/DATA" ] || echo "trash row: the tree did not go to the trash" >&2
  }
  host() { since_baseline run_program "$work/victim" "$work/out" "" "$erase_script"; }
  series trash "tree$((trash_dirs * 100))" prep ours "" "row:Erase, no tras:host"
fi
if wants verify; then
  src="$work/sets/tree"
  prep() { rm -rf "$work/out"; mkdir -p "$work/out"; }
  copy_script="click 101 0\\nkey F5\\n$(prompt 'D:\\')"
  ours() { run_program "$src" "$work/out" "veri: on\\n" "$copy_script"; }
  host() { since_baseline run_program "$src" "$work/out" "" "$copy_script"; }
  series verify "tree$tree_count" prep ours "" "row:copy, no veri:host"
fi

echo
echo "Kestrand/2 against the host's tools: medians of $rounds rounds, milliseconds, on $in_use cores${KESTRAND_BENCH_PINNED:+ (taskset -c $KESTRAND_BENCH_PINNED)}"
printf '%-8s %-10s %-14s %10s %10s %9s   %-8s %10s %9s\n' work data "host tool" ours host ratio "2nd tool" "2nd" ratio
printf '%s\n' "${results[@]}"
if wants big; then
  echo "sparse copy: ${allocated_kib:-?} KiB allocated for ${sparse_gb} GB (source ${source_kib} KiB)"
fi
if [ -x "$here/bench/startup.sh" ]; then
  "$here/bench/startup.sh" || echo "startup_ms n/a"
else
  echo "startup_ms n/a"
  echo "rss_kb n/a"
fi
