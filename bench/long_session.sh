#!/usr/bin/env bash
# Benchmark, not a test: a scripted quiz session of 100,000 questions on the shipped bank, with
# the resident memory at 1,000, 10,000, 50,000 and 100,000 questions. Flat rows mean nothing
# is kept per question.
#
#   bench/long_session.sh [build-dir] [questions] [seed]   default build-bench, 100000, 1
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build-bench}
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZ_BENCH=ON >/dev/null
elif ! grep -q '^QUIZ_BENCH:BOOL=ON' "$build/CMakeCache.txt"; then
  cmake -S "$repo" -B "$build" -DQUIZ_BENCH=ON >/dev/null
fi
build=$(cd "$build" && pwd)
cmake --build "$build" -j2 --target long_session >/dev/null

cpu=$(lscpu | sed -n 's/^Model name: *//p' | head -1)
echo "Machine: ${cpu:-unknown CPU}, $(nproc) CPUs, $(uname -sr); build $(basename "$build") ($(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")); $(date -u +%F)"
"$build/bench/long_session" "$repo/data" "${2:-100000}" "${3:-1}"
