#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy on the C++ sources changed since a base commit
# (TIDY_BASE, default the commit before HEAD), or on the whole tree with --all; any finding
# fails. Needs the compile commands of a configured build (default build/, or TIDY_BUILD).
# Usage: scripts/tidy.sh [--all]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TIDY_BUILD:-build}
if [[ ! -f $build_dir/compile_commands.json ]]; then
  echo "tidy.sh: no $build_dir/compile_commands.json; configure a build first" >&2
  exit 1
fi
# Only files the build compiles can be checked; a changed header is checked through them.
mapfile -t compiled < <(python3 -c 'import json,sys
for e in json.load(open(sys.argv[1])): print(e["file"])' "$build_dir/compile_commands.json" | sort -u)
if [[ ${1:-} == --all ]]; then
  files=("${compiled[@]}")
else
  base=${TIDY_BASE:-HEAD~1}
  if ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
    echo "tidy.sh: no base commit $base; checking the whole tree"
    files=("${compiled[@]}")
  else
    mapfile -t changed < <(git diff --name-only "$base" -- '*.cpp' '*.hpp' | sed "s|^|$PWD/|")
    files=()
    for f in "${compiled[@]}"; do
      for c in "${changed[@]}"; do
        # A source is checked when it or the header of the same name changed.
        if [[ $f == "$c" || ${f%.cpp}.hpp == "$c" ]]; then
          files+=("$f")
          break
        fi
      done
    done
  fi
fi
if ((${#files[@]} == 0)); then
  echo "tidy: no C++ source to check"
  exit 0
fi
echo "tidy: ${#files[@]} files"
# The build's flags are GCC's: clang does not know some of them (-Wno-restrict), which -Werror
# would turn into an error of every file.
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build_dir" --quiet \
  --extra-arg=-Wno-unknown-warning-option \
  2> >(grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed|^Use -header-filter|^Use -system-headers' >&2)
