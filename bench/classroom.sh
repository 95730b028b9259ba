#!/usr/bin/env bash
# Benchmark, not a test: a classroom on one machine. N quiz sessions on pseudo-terminals, each
# pressing a key about every 2 s, for N = 10, 100 and 500; latency from key to frame, processor
# time per key and total memory (PSS). Prints the machine and a Markdown table.
#
#   bench/classroom.sh [build-dir]       default build-bench (Release when new)
#   SIZES="10 100 500"   KEYS=30 (keys per session)   THINK=2 (seconds between keys)
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build-bench}
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
build=$(cd "$build" && pwd)
cmake --build "$build" -j2 --target quiz >/dev/null

cpu=$(lscpu | sed -n 's/^Model name: *//p' | head -1)
echo "Machine: ${cpu:-unknown CPU}, $(nproc) CPUs, $(free -g | awk '/^Mem:/ {print $2}') GB, $(uname -sr); build $(basename "$build") ($(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")); $(date -u +%F)"
echo "Keys per session: ${KEYS:-30}, think time ${THINK:-2} s (0.5 to 1.5 times, uniform)"
echo
echo "| sessions | keys | frames | keys without a frame | latency p50 (ms) | p99 (ms) | max (ms) | CPU per key (us) | CPU per frame (us) | total PSS (MiB) | PSS per session (KiB) |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for n in ${SIZES:-10 100 500}; do
  python3 "$repo/bench/classroom.py" "$build/quiz/quiz" "$repo/data" "$n" "${KEYS:-30}" "${THINK:-2}"
done
