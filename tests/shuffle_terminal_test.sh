#!/usr/bin/env bash
# The real shuffle in tmux at 80x25, on copies of the shipped bank: the banner and the topic walk
# on the screen, the repair report as it happens, the closing line waiting for a key, the error
# report for a faulty record and for a file size limit, a window too small (ESC at its notice
# ending the run), ending signals at the closing key. After every end the terminal modes are
# back, the last screen is readable and the bank holds exactly the questions it held before.
#
#   shuffle_terminal_test.sh path/to/shuffle path/to/shipped/bank
set -u
shuffle=$(realpath "$1")
shipped=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/terminal_tmux.sh"
if ! command -v python3 >/dev/null 2>&1; then
  echo "python3 is not installed: skipped"
  exit 77
fi
tmux_setup
bank=$work/bank

banner="***** Let's do the VEXIL Shuffle *****"
closing="OK...done shuffling..."

# A fresh copy of the shipped bank, with the questions it stands for and its file names kept
# for the checks after the run.
fresh_bank() {
  rm -rf "$bank" "$work/original"
  mkdir "$bank" "$work/original"
  cp "$shipped"/TALVO* "$bank"/
  ls "$bank" >"$work/names.before"
}
note_questions() {
  cp "$bank"/* "$work/original"/
  python3 "$here/shuffle_terminal_records.py" "$bank" >"$work/questions.before" ||
    fail "the bank under test cannot be read"
}

# Every question still there, each once and in its topic; no file gained or lost.
check_questions_kept() {
  if ! python3 "$here/shuffle_terminal_records.py" "$bank" >"$work/questions.after"; then
    fail "$1: the bank cannot be read back"
  elif ! cmp -s "$work/questions.before" "$work/questions.after"; then
    fail "$1: the questions changed"
    diff "$work/questions.before" "$work/questions.after" | cut -c1-160 | head -20
  fi
  [[ $(ls "$bank") == "$(cat "$work/names.before")" ]] ||
    fail "$1: the bank's files are now: $(ls "$bank" | tr '\n' ' ')"
}

unchanged() { cmp -s "$work/original/$1" "$bank/$1"; }
# The rewritten form: every item quoted, the end marker after the last record.
written_form() { [[ $(head -c 1 "$bank/$1") == '"' && $(tail -c 7 "$bank/$1" | od -An -c | tr -d ' ') == '",EOF\r\n' ]]; }

# shuffle in the bank folder, held at a gate until its output is logged, so that the log holds
# every frame, the topic walk too, which is blanked again before the run ends. With file_limit
# set, under that file size limit (ulimit -f).
start_shuffle() {
  rm -f "$work/go" "$work/log"
  tmux_start "$@" bash -c 'cd "$1" && until [[ -e $2 ]]; do sleep 0.01; done &&
    if [[ -n $4 ]]; then ulimit -f "$4" || exit 99; fi && exec "$3"' \
    gate "$bank" "$work/go" "$shuffle" "${file_limit:-}"
  tx pipe-pane -t test -o "cat >>'$work/log'"
  touch "$work/go"
}
# The log is written by a process of tmux's own, which may still be behind the pane.
logged() { poll grep -qaF -- "$1" "$work/log"; }

# After an end: modes back, the normal screen, the last screen printed there again.
check_end() {
  local what=$1 want=$2
  shift 2
  wait_end
  [[ $(exit_status) == "$want" ]] || fail "$what: status $(exit_status), not $want"
  check_modes_restored
  wait_normal_screen "$what"
  local text
  for text in "$@"; do wait_text "$text"; done
}

# --- Not a terminal: nothing is touched ---
fresh_bank
note_questions
(cd "$bank" && "$shuffle" </dev/null >"$work/out" 2>"$work/err")
code=$?
[[ $code == 2 ]] || fail "stdin not a terminal: status $code, not 2"
[[ $(wc -l <"$work/err") == 1 ]] || fail "stdin not a terminal: stderr: $(cat "$work/err")"
[[ ! -s "$work/out" ]] || fail "stdin not a terminal: something went to stdout"
for f in $(cat "$work/names.before"); do unchanged "$f" || fail "stdin not a terminal: $f changed"; done

# --- A whole run, ended by any key at the closing line ---
# tmux key name
closing_keys=(x Enter Escape Space F1 Up)
for key in "${closing_keys[@]}"; do
  what="closing key $key"
  fresh_bank
  note_questions
  start_shuffle
  wait_text "$closing"
  row_is 1 "$banner" || fail "$what: row 1 is not the banner"
  for r in 2 3 4 5; do row_is "$r" "" || fail "$what: row $r is not blank: $(screen_row "$r")"; done
  row_is 6 "$closing" || fail "$what: the closing line is not on row 6"
  # The walk as it was shown: the first file's name with its marks, the shuffling line.
  logged "TALVOQ1.1 ☻☻☻" || fail "$what: the first file and its marks were never shown"
  logged "SHUFFLING" || fail "$what: the shuffling line was never shown"
  logged "ENTRIES..." || fail "$what: the shuffling line was never shown in full"
  sleep 0.2
  [[ ! -e $work/status ]] || fail "$what: ended without a key"
  keys "$key"
  check_end "$what" 0 "$banner" "$closing"
  check_questions_kept "$what"
  for f in $(grep -v LST "$work/names.before"); do
    written_form "$f" || fail "$what: $f was not rewritten"
  done
done

# --- A faulty record in the second file of topic 3: the error report, status 1 ---
fresh_bank
printf 'T/F,%s,,,,,,,T\r\n' "This statement has no valid answer at all" >"$work/fault"
cat "$work/fault" "$bank/TALVOQ3.2" >"$work/faulty" && mv "$work/faulty" "$bank/TALVOQ3.2"
note_questions
start_shuffle
check_end "faulty record" 1 ">ALL FILES CLOSED."
# The report's lines down to the support line under its last, all taken in by the pane.
report_shown() {
  screen >"$work/final"
  grep -qE '^TALVOQ3\.1 [☻*_]{10}$' "$work/final" &&
    grep -qxF "TALVOQ3.2 Error in a TRUE/FALSE field - no answer is given" "$work/final" &&
    grep -qxF ">ERROR ..." "$work/final" &&
    [[ -n $(grep -A1 -xF ">ALL FILES CLOSED." "$work/final" | sed -n 2p) ]]
}
poll report_shown
grep -qE '^TALVOQ3\.1 [☻*_]{10}$' "$work/final" || fail "faulty record: no marks after TALVOQ3.1"
grep -qxF "TALVOQ3.2 Error in a TRUE/FALSE field - no answer is given" "$work/final" ||
  fail "faulty record: the fault is not named after TALVOQ3.2"
grep -qxF ">ERROR ..." "$work/final" || fail "faulty record: no >ERROR ... line"
[[ -n $(grep -A1 -xF ">ALL FILES CLOSED." "$work/final" | sed -n 2p) ]] ||
  fail "faulty record: no support line after >ALL FILES CLOSED."
[[ $(sed -n 1p "$work/final") == "$banner" ]] || fail "faulty record: the banner is gone"
check_questions_kept "faulty record"
# Topics before the fault are rewritten; the faulty one and those after it are untouched.
for f in $(grep -v LST "$work/names.before"); do
  case $f in
    TALVOQ[12].*) written_form "$f" || fail "faulty record: $f was not rewritten" ;;
    *) unchanged "$f" || fail "faulty record: $f changed" ;;
  esac
done
unchanged TALVO.LST || fail "faulty record: the index changed"

# --- A topic that needs fewer files: the repair report and the erasure reach the terminal as
# they happen, although the end of the topic blanks them before the next frame is due ---
fresh_bank
last=$(cd "$bank" && ls TALVOQ1.* | sort -V | tail -1)
printf 'EOF\r\n' >"$bank/$last"  # its slots all empty: topic 1 now needs one file less
note_questions
start_shuffle
wait_text "$closing"
logged ">Lost a file" || fail "repair: the report never reached the terminal"
logged "Erasing $last" || fail "repair: the erasure of $last never reached the terminal"
keys Enter
check_end "repair" 0 "$banner" "$closing"
[[ ! -e $bank/$last ]] || fail "repair: $last is still there"
grep -vxF "$last" "$work/names.before" >"$work/names.repaired"
mv "$work/names.repaired" "$work/names.before"
check_questions_kept "repair"

# --- A file size limit: the write that passes it fails and is reported; the signal the kernel
# sends for it ends nothing on its own ---
fresh_bank
note_questions
file_limit=2 start_shuffle  # 2 KiB: the first rewritten file is larger
check_end "file size limit" 1 ">ERROR ..." "File too large" ">ALL FILES CLOSED."
check_questions_kept "file size limit"
for f in $(cat "$work/names.before"); do unchanged "$f" || fail "file size limit: $f changed"; done

# --- Ending signals while it waits at the closing line ---
# signal, status: every signal whose default action ends the process leaves the same way
endings=(INT 130 TERM 143 HUP 129 XFSZ 153 XCPU 152 PIPE 141 USR2 140 RTMIN+3 165)
for ((i = 0; i < ${#endings[@]}; i += 2)); do
  sig=${endings[i]} want=${endings[i + 1]}
  what="SIG$sig at the closing line"
  fresh_bank
  note_questions
  start_shuffle
  wait_text "$closing"
  kill -s "$sig" "$(program_pid)"
  check_end "$what" "$want" "$banner" "$closing"
  check_questions_kept "$what"
done

# --- A window too small: held with the notice, on once enlarged ---
fresh_bank
note_questions
start_shuffle -x 60 -y 20
wait_text "Please make this window at least 80 columns by 24 rows"
wait_text "is 60 by 20). ESC ends the program."
tx resize-window -t test -x 80 -y 24
wait_text "$closing"
wait_gone "Please make this window"
keys Enter
check_end "enlarged window" 0 "$banner" "$closing"
check_questions_kept "enlarged window"

# Ended while held: whatever it had done, no question is lost.
fresh_bank
note_questions
start_shuffle -x 60 -y 20
wait_text "Please make this window at least 80 columns by 24 rows"
kill -s TERM "$(program_pid)"
check_end "SIGTERM in a small window" 143
check_questions_kept "SIGTERM in a small window"

# ESC at the notice: the run goes on unseen to its closing line, which ESC has answered.
fresh_bank
note_questions
start_shuffle -x 60 -y 20
wait_text "Please make this window at least 80 columns by 24 rows"
keys Escape
check_end "ESC at the notice" 0 "$closing"
check_questions_kept "ESC at the notice"
for f in $(grep -v LST "$work/names.before"); do
  written_form "$f" || fail "ESC at the notice: $f was not rewritten"
done

finish
