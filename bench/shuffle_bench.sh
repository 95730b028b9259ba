#!/usr/bin/env bash
# Benchmark, not a test: shuffle on large generated banks of 100 topics against copying the same
# files with one write and one fsync each. Prints the machine and a Markdown table per bank shape;
# the goal is a shuffle within 2 times the copy for every shape.
#
#   bench/shuffle_bench.sh [build-dir]       default build-bench (RelWithDebInfo when new)
#   SHAPES="..."    the banks, default "one ten mixed": topics of one file each, of ten files
#                   each, and of 1 to 10 files
#   RUNS=n          runs of each, default 5; the table gives each and the median
#   BENCH_DIR=dir   where the banks are made, default inside the build folder: a real disk,
#                   since on a memory file system a flush costs nothing
#
# "shuffle, engine" is the whole run through the shuffler's step functions and disk layer on
# a scripted console; "shuffle, program" is the real program on a pseudo-terminal, from its
# start to the closing line (it then gets its key), terminal set-up and drawing included.
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build-bench}
runs=${RUNS:-5}
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZ_BENCH=ON >/dev/null
elif ! grep -q '^QUIZ_BENCH:BOOL=ON' "$build/CMakeCache.txt"; then
  cmake -S "$repo" -B "$build" -DQUIZ_BENCH=ON >/dev/null
fi
build=$(cd "$build" && pwd)
cmake --build "$build" -j2 --target shuffle_bench shuffle >/dev/null
tool=$build/bench/shuffle_bench
program=$build/shuffle/shuffle

work=${BENCH_DIR:-$build}/shuffle-bench.$$
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

# The real program on an 80x25 pseudo-terminal; prints the seconds to its closing line.
program_run() {
  python3 - "$program" "$1" <<'EOF'
import fcntl, os, pty, select, struct, sys, termios, time
program, folder = sys.argv[1], sys.argv[2]
t0 = time.perf_counter()
pid, fd = pty.fork()
if pid == 0:
    fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.chdir(folder)
    os.environ.setdefault("TERM", "xterm-256color")
    os.execv(program, [program])
out, seconds, deadline = b"", None, time.monotonic() + 300
while time.monotonic() < deadline:
    ready, _, _ = select.select([fd], [], [], 1)
    if not ready:
        continue
    try:
        chunk = os.read(fd, 65536)
    except OSError:
        break
    if not chunk:
        break
    out += chunk
    if seconds is None and b"OK...done shuffling..." in out:
        seconds = time.perf_counter() - t0
        os.write(fd, b"x")
_, status = os.waitpid(pid, 0)
if seconds is None or os.waitstatus_to_exitcode(status) != 0:
    sys.exit("shuffle did not reach its closing line and end with status 0")
print("%.6f" % seconds)
EOF
}

fresh() {
  rm -rf "$work/run" "$work/copy"
  cp -r "$work/original" "$work/run"
  sync
}

cpu=$(lscpu | sed -n 's/^Model name: *//p' | head -1)
echo "Machine: ${cpu:-unknown CPU}, $(nproc) CPUs, $(uname -sr); build $(basename "$build") ($(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")); $(date -u +%F)"

median() { cut -d' ' -f"$1" "$work/results" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

bench_shape() {
  local shape=$1 files bytes questions after_files engine copy real i
  rm -rf "$work/original"
  "$tool" generate "$work/original" 100 2024 "$shape"
  files=$(find "$work/original" -type f | wc -l)
  bytes=$(du -sb "$work/original" | cut -f1)
  python3 "$repo/tests/shuffle_terminal_records.py" "$work/original" >"$work/questions.before"
  questions=$(wc -l <"$work/questions.before")

  : >"$work/results"
  for ((i = 1; i <= runs; i++)); do
    fresh
    engine=$("$tool" shuffle "$work/run")
    if ((i == 1)); then
      python3 "$repo/tests/shuffle_terminal_records.py" "$work/run" | cmp -s - "$work/questions.before" ||
        { echo "the shuffled bank does not hold the same questions" >&2; exit 1; }
      after_files=$(find "$work/run" -type f | wc -l)
    fi
    copy=$("$tool" copy "$work/original" "$work/copy")
    fresh
    real=$(program_run "$work/run")
    echo "$i $engine $real $copy" | awk '{ print $0, $2 / $4, $3 / $4 }' >>"$work/results"
  done

  echo
  echo "Bank \"$shape\": $files files, $bytes bytes, $questions questions ($after_files files after a shuffle); folder on $(df -T "$work" | awk 'NR == 2 { print $2 }')"
  echo
  echo "| run | shuffle, engine (s) | shuffle, program (s) | copy, fsync per file (s) | engine / copy | program / copy |"
  echo "|----:|--------------------:|---------------------:|-------------------------:|--------------:|---------------:|"
  awk '{ printf "| %s | %.3f | %.3f | %.3f | %.2f | %.2f |\n", $1, $2, $3, $4, $2 / $4, $3 / $4 }' "$work/results"
  # The ratios of the median row are the medians of the runs' ratios: each run's shuffle and copy
  # are taken close together, so a busy machine weighs on both alike.
  awk -v e="$(median 2)" -v p="$(median 3)" -v c="$(median 4)" -v re="$(median 5)" -v rp="$(median 6)" \
    'BEGIN { printf "| median | %.3f | %.3f | %.3f | %.2f | %.2f |\n", e, p, c, re, rp }'
}

for shape in ${SHAPES:-one ten mixed}; do bench_shape "$shape"; done
