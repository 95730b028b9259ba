#!/usr/bin/env bash
# Benchmark, not a test: the quiz's start-up against a minimal ncurses program (initscr,
# start_color, refresh, endwin), both started by a small C launcher on pseudo-terminals of their
# own, pinned to one processor, by turns (bench/startup.c). See docs/performance.md.
#
#   bench/startup.sh [build-dir] [cpu] [runs]    defaults: build-bench (Release), cpu 0, 41 runs
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build-bench}
cpu=${2:-0}
runs=${3:-41}
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
build=$(cd "$build" && pwd)
cmake --build "$build" -j2 --target quiz >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cc -O2 "$repo/bench/startup.c" -o "$tmp/startup" -lutil
# shellcheck disable=SC2046
cc -O2 "$repo/bench/minimal_ncurses.c" -o "$tmp/minimal_ncurses" $(pkg-config --cflags --libs ncursesw)
cpu_name=$(lscpu | sed -n 's/^Model name: *//p' | head -1)
echo "Machine: ${cpu_name:-unknown CPU}, $(nproc) CPUs, $(uname -sr); $(date -u +%F)"
"$tmp/startup" "$build/quiz/quiz" "$tmp/minimal_ncurses" "$repo/data" "$cpu" "$runs"
