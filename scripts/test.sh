#!/usr/bin/env bash
# Sets up, builds twice (plain, and with AddressSanitizer + UndefinedBehaviorSanitizer) and runs
# every test in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# Warnings are errors here, for both compilers (GCC below, clang in the fuzz build).
export QUIZ_WERROR=ON
scripts/setup.sh build -DQUIZ_TESTS=ON -DQUIZ_WERROR=ON
ctest --test-dir build --output-on-failure -j"$jobs"

# The shipped bank passes the authors' checker without an error or a warning.
report=$(build/bankcheck/bankcheck data)
echo "$report"
[[ $report == "0 errors, 0 warnings in data" ]]

# The Debian package, from a build of its own for /usr, unpacked and run from a scratch root.
PACKAGE_JOBS=$jobs bash tests/package_test.sh

scripts/setup.sh build-asan -DQUIZ_TESTS=ON -DQUIZ_SANITIZE=ON -DQUIZ_WERROR=ON \
  -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

# Every fuzz target briefly, from the seeds in fuzz/corpus/, the same inputs every time: a run by
# time would try more inputs on a quiet machine than on a busy one, and pass or fail by load.
FUZZ_RUNS=${FUZZ_RUNS:-3000} bash scripts/fuzz.sh
