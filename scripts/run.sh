#!/usr/bin/env bash
# Sets up, builds the programs and starts the quiz on the sample bank we ship. Only what the
# programs need is installed and built; cmake's own output shows the progress.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --programs build
cd data
exec ../build/quiz/quiz
