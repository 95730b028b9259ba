#!/usr/bin/env bash
# Fails when clang-format would change any C or C++ file of the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.hpp' '*.c' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "format: every C and C++ file is formatted"
