#!/usr/bin/env bash
# Benchmark, not a test: the bytes our console sends for each kind of change the quiz makes,
# against a plain curses program drawing the same pairs of screens. Prints the machine and a
# Markdown table (see docs/performance.md).
#
#   bench/bytes.sh [build-dir] [baseline-build-dir]
# build-dir defaults to build-bench (Release, -DQUIZ_BENCH=ON when new). A baseline build dir
# holding an older replay_ours (an older checkout with these bench sources, built the same
# way) adds the "before" columns. BENCH_TERM=name measures another terminal type than
# xterm-256color (tmux-256color, for one without background erase).
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build-bench}
baseline=${2:-}
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUIZ_BENCH=ON >/dev/null
elif ! grep -q '^QUIZ_BENCH:BOOL=ON' "$build/CMakeCache.txt"; then
  cmake -S "$repo" -B "$build" -DQUIZ_BENCH=ON >/dev/null
fi
build=$(cd "$build" && pwd)
cmake --build "$build" -j2 --target screen_pairs replay_ours replay_curses >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/bench/screen_pairs" "$tmp/pairs" "$repo/tests/quiz_terminal_choice_bank" \
  "$repo/tests/quiz_terminal_typed_bank" "$repo/data" >/dev/null

cpu=$(lscpu | sed -n 's/^Model name: *//p' | head -1)
echo "Machine: ${cpu:-unknown CPU}, $(nproc) CPUs, $(uname -sr); $(date -u +%F); TERM=${BENCH_TERM:-xterm-256color}"
echo
python3 "$repo/bench/bytes.py" "$tmp/pairs" "$build/bench/replay_ours" "$build/bench/replay_curses" \
  ${baseline:+"$baseline/bench/replay_ours"}
