#!/usr/bin/env bash
# The real quiz in tmux: without options a whole quiz writes nothing, in the bank folder or the
# home folder; with --record FILE the same quiz leaves its ten rows, which quizreport reads, and
# --review then asks only the statements answered wrong, once each.
#
#   record_terminal_test.sh path/to/quiz path/to/quizreport
set -u
quiz=$1
quizreport=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/terminal_tmux.sh"
command -v python3 >/dev/null 2>&1 || { echo "python3 is not installed: skipped"; exit 77; }
tmux_setup
menu_line="       <P> for Physical Biochemistry"

mkdir -p "$work/bank" "$work/home"
cp "$here"/quiz_terminal_bank/TALVO* "$work/bank/"
# Every file under the two folders with its size, time and checksum.
state() { (cd "$work" && find bank home -printf '%p %s %T@\n' | sort && find bank home -type f \
  -exec md5sum {} + | sort); }

# Whether the running quiz has SQLite mapped: loaded only for a record.
sqlite_loaded() { grep -q libsqlite3 "/proc/$(cat "$work/pid")/maps"; }

# A subject quiz of the ten statements of topic 1, each answered T; then the summary.
answer_all_true() {
  wait_text "$menu_line"
  keys a
  wait_text ">Question  1"
  press_until t ">Question  10" 40
  press_until t "$menu_line" 20
  keys Escape
  wait_text ">YOU REVIEWED 10 QUESTIONS"
  keys Enter
  wait_end
  [[ $(exit_status) == 0 ]] || fail "status $(exit_status)"
}

# --- No options: nothing written anywhere ---
before=$(state)
tmux_start -c "$work/bank" env HOME="$work/home" "$quiz"
wait_text "$menu_line"
! sqlite_loaded || fail "a run without --record loaded SQLite"
answer_all_true
[[ $(state) == "$before" ]] || fail "a run without options changed the bank or home folder"

# --- --record: ten rows a quiz, read back by quizreport ---
# The quiz draws its questions afresh each time, so one quiz may happen to ask fewer than two of
# the four false statements; quizzes are recorded until two are missed, which the review's own
# summary needs (a run of one question ends with a different line).
record=$work/home/quiz-record.db
misses=0
for ((runs = 1; runs <= 8; runs++)); do
  tmux_start -c "$work/bank" env HOME="$work/home" "$quiz" --record "$record"
  wait_text "$menu_line"
  sqlite_loaded || fail "a run with --record has no SQLite loaded"
  answer_all_true
  [[ -s $record ]] || fail "no record written"
  [[ $(stat -c %a "$record") == 600 ]] || fail "record mode $(stat -c %a "$record"), not 600"
  "$quizreport" --csv "$record" >"$work/report.csv" 2>"$work/report.err" ||
    fail "quizreport failed: $(cat "$work/report.err")"
  row=$(grep -c "^[^,]*,1,Amino Acids,$((10 * runs)),$((10 * runs))," "$work/report.csv")
  [[ $row == 1 ]] || { fail "quizreport does not show the $((10 * runs)) questions"; cat "$work/report.csv"; }
  # The false statements asked were answered wrong: they are what the review asks.
  misses=$(sed -n '/^question,/,$p' "$work/report.csv" | tail -n +2 | wc -l)
  ((misses >= 2)) && break
done
((runs <= 8)) || runs=8
echo "recorded $runs quiz(zes), $misses question(s) missed"
((misses >= 2)) || fail "$misses question(s) missed in $runs quizzes, though false statements were answered T"

# --- --review: only the missed statements, each asked once, most recent miss first ---
tmux_start -c "$work/bank" env HOME="$work/home" "$quiz" --record "$record" --review
wait_text "$menu_line"
keys a
# The false statements answered F now: one key a question, since F on the menu starts a quiz.
for ((k = 1; k <= misses; k++)); do
  wait_text ">Question  $k"
  keys f
done
wait_text "$menu_line"
keys Escape
wait_text ">YOU REVIEWED $misses QUESTIONS"
keys Enter
wait_end
"$quizreport" --csv "$record" >"$work/report2.csv"
counted=$(grep '^[^,]*,1,Amino Acids,' "$work/report2.csv" | cut -d, -f4)
[[ $counted == $((10 * runs + misses)) ]] ||
  fail "review asked $((counted - 10 * runs)), not the $misses missed"
# Right once is not enough to leave the review: the same questions are still the misses.
[[ $(sed -n '/^question,/,$p' "$work/report2.csv" | tail -n +2 | wc -l) == "$misses" ]] ||
  fail "the review changed the list of missed questions"

exit $((failures > 0))
