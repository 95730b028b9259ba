#!/usr/bin/env bash
# The record's benchmark: what recording adds to the end of a question, on a real file in a
# folder of this machine (WAL, commits as the quiz makes them), and quizreport over a generated
# class of 500 students of 1,000 answers each, its time and its peak memory against a class of
# 100 answers each.
#
#   bench/record.sh [build-dir] [folder]   default build-bench; folder default $TMPDIR or /tmp
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build-bench}
folder=${2:-${TMPDIR:-/tmp}}
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUIZ_BENCH=ON >/dev/null
fi
cmake -S "$repo" -B "$build" -DQUIZ_BENCH=ON >/dev/null
cmake --build "$build" -j4 --target record_bench quizreport >/dev/null
work=$(mktemp -d "$folder/record_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "Folder: $work ($(stat -f -c %T "$work"))"
for run in 1 2 3; do "$build/bench/record_bench" question "$work" 2000; done

report() {  # STUDENTS ROWS: the median of 5 runs' seconds, and the largest peak memory
  "$build/bench/record_bench" class "$work/class" "$1" "$2"
  local times=() peak=0 t m
  for _ in 1 2 3 4 5; do
    read -r t m < <( { /usr/bin/time -f '%e %M' "$build/quizreport/quizreport" "$work"/class/*.db \
      >/dev/null; } 2>&1 | tail -1)
    times+=("$t")
    ((m > peak)) && peak=$m
  done
  printf '%s students x %s answers: quizreport median %s s, peak %s KiB\n' "$1" "$2" \
    "$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)" "$peak"
  rm -rf "$work/class"
}
report 500 100
report 500 1000
