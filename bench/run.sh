#!/usr/bin/env bash
# Benchmarks of the terminal programs, on a pseudo-terminal of 80x25; not tests, CI does not run
# them. Prints the machine and a Markdown table (see docs/performance.md).
#
#   bench/run.sh [build-dir]     default build-bench, configured for Release when new
# Needs python3, a C compiler and the ncursesw development files.
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build-bench}
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
build=$(cd "$build" && pwd)
cmake --build "$build" -j2 --target quiz terminal_demo >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# shellcheck disable=SC2046
cc -O2 "$repo/bench/minimal_ncurses.c" -o "$tmp/minimal_ncurses" $(pkg-config --cflags --libs ncursesw)
cc -O2 "$repo/bench/spawn_peak.c" -o "$tmp/spawn_peak"

cpu=$(lscpu | sed -n 's/^Model name: *//p' | head -1)
echo "Machine: ${cpu:-unknown CPU}, $(nproc) CPUs, $(uname -sr); build $(basename "$build") ($(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")); $(date -u +%F)"
echo
python3 "$repo/bench/measure.py" "$build/quiz/quiz" "$build/tests/terminal_demo" \
  "$tmp/minimal_ncurses" "$tmp/spawn_peak" "$repo/tests/quiz_terminal_bank" "$repo/data"
