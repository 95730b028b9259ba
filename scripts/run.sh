#!/usr/bin/env bash
# Sets up, builds and starts the quiz on the sample bank we ship.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build >/dev/null
cd data
exec ../build/quiz/quiz
