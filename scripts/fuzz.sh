#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs them one after the other, each
# for the given number of seconds, starting from the seeds in fuzz/corpus/<target>/. Fails when
# any target finds a crash, a leak, a timeout or a memory blow-up; the input that did it is kept
# in build-fuzz/findings/<target>/ and the run's log in build-fuzz/logs/<target>.log.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target...]   (default: every target)
# With FUZZ_RUNS=N each target instead runs N inputs from a fixed seed (FUZZ_SEED, default 1):
# the same inputs on every machine and under any load, which is what CI needs; a run by time
# explores further and is for finding new faults by hand.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
build_dir=build-fuzz
build_jobs=${QUIZ_BUILD_JOBS:-$(nproc)}

if (($# > 0)); then
  targets=("$@")
else
  targets=()
  for f in fuzz/*_fuzz.cpp; do
    t=${f#fuzz/}
    targets+=("${t%_fuzz.cpp}")
  done
fi

if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ is missing (scripts/setup.sh installs it)" >&2
  exit 1
fi
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZ_FUZZ=ON \
  -DQUIZ_TESTS=OFF -DQUIZ_WERROR="${QUIZ_WERROR:-OFF}" >/dev/null
cmake --build "$build_dir" -j"$build_jobs" --target "${targets[@]/%/_fuzz}"

export UBSAN_OPTIONS=print_stacktrace=1
failed=()
for t in "${targets[@]}"; do
  # New inputs go to the build's own corpus; the seeds in the repository are only read.
  work="$build_dir/corpus/$t"
  findings="$build_dir/findings/$t"
  log="$build_dir/logs/$t.log"
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  dict=()
  if [[ -f fuzz/$t.dict ]]; then dict=(-dict="fuzz/$t.dict"); fi
  if [[ -n ${FUZZ_RUNS:-} ]]; then
    budget=(-runs="$FUZZ_RUNS" -seed="${FUZZ_SEED:-1}")
    echo "== $t: $FUZZ_RUNS inputs from seed ${FUZZ_SEED:-1}"
  else
    budget=(-max_total_time="$seconds")
    echo "== $t: ${seconds}s"
  fi
  if "$build_dir/fuzz/${t}_fuzz" "${budget[@]}" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" "$work" "fuzz/corpus/$t" \
    >"$log" 2>&1; then
    grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" || true
  else
    failed+=("$t")
    tail -n 60 "$log"
    echo "== $t FAILED; the input is in $findings/" >&2
  fi
done

if ((${#failed[@]})); then
  echo "fuzz.sh: findings in: ${failed[*]}" >&2
  exit 1
fi
