#!/usr/bin/env bash
# The real quiz in tmux at 80x25, in copies of a small fixture bank and of the sample bank: the
# title screen and menu, questions, ESC and M, a whole subject quiz to its summary at 80x24, a
# window too small (keys typed at its notice dropped, ESC there ending the quiz), a resize during
# a question, and the ending signals at the menu and during line input.
# After every end the terminal modes are as before and the last screen is readable.
# The checks keep to the driver's screens (title, menu, question header, summary), whatever the
# question kinds show in between.
#
#   quiz_terminal_test.sh path/to/quiz path/to/sample/bank
set -u
quiz=$1
sample_bank=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/terminal_tmux.sh"
if ! command -v python3 >/dev/null 2>&1; then
  echo "python3 is not installed: skipped"
  exit 77
fi
tmux_setup

title=$here/quiz_terminal_title.txt
menu_line="       <P> for Physical Biochemistry"

# A fresh copy of a bank for every run: the quiz must not need to write, but a run must not
# see what another left.
fresh_bank() {
  rm -rf "$work/bank"
  mkdir -p "$work/bank"
  cp "$1"/TALVO* "$work/bank/"
}
start_quiz() {
  fresh_bank "$1"
  shift
  tmux_start "$@" -c "$work/bank" "$quiz"
}
cursor_shown() { [[ $(pane '#{cursor_flag}') == 1 ]]; }
wait_line_input() { poll cursor_shown || fail "no line input (cursor never shown)"; }

ended_cleanly() {
  local what=$1 want=$2
  wait_end
  [[ $(exit_status) == "$want" ]] || fail "$what: status $(exit_status), not $want"
  check_modes_restored
  [[ $(pane '#{alternate_on}') == 0 ]] || fail "$what: still on the alternate screen"
}

# Not a terminal: one line on stderr, status 2.
fresh_bank "$here/quiz_terminal_bank"
(cd "$work/bank" && "$quiz" </dev/null >"$work/out" 2>"$work/err")
code=$?
[[ $code == 2 ]] || fail "stdin not a terminal: status $code, not 2"
[[ $(wc -l <"$work/err") == 1 ]] || fail "stdin not a terminal: stderr is not one line"
[[ ! -s "$work/out" ]] || fail "stdin not a terminal: something went to stdout"

# --- The sample bank: the title screen as it should be, a random quiz starts ---
start_quiz "$sample_bank"
check_screen "$title" "the title screen"
keys r
wait_text "RANDOM QUIZ"
wait_text ">Question  1"
kill -s TERM "$(program_pid)"
ended_cleanly "SIGTERM in a random quiz" 143
wait_text ">Question  1"

# --- A subject quiz of true/false questions, played to its end in 80x24, the size most
# terminals open at: every screen keeps off row 25 ---
start_quiz "$here/quiz_terminal_bank" -y 24
check_screen <(head -24 "$title") "the title screen at 80x24"
keys a
wait_text ">Question  1"
# Every statement of the fixture answered T, whatever each question shows after it.
press_until t ">Question  10" 40
press_until t "$menu_line" 20
wait_text "SCORE:"
keys Escape
wait_text ">YOU REVIEWED 10 QUESTIONS"
lacks_text "Please make this window" || fail "80x24: the window-size notice showed"
keys Enter
ended_cleanly "summary after a subject quiz at 80x24" 0
wait_text ">YOU REVIEWED 10 QUESTIONS"

# --- ESC in a question goes to the title, M to the menu, ESC on the menu ends ---
start_quiz "$here/quiz_terminal_bank"
wait_text "$menu_line"
keys a
wait_text ">Question  1"
keys Escape
wait_gone ">Question  1"
wait_text "$menu_line"
# A typed attempt first (an empty one is wrong), then the listed choices, where M is served.
keys f
wait_text ">Question  1"
wait_line_input
keys Enter
poll pane_is '#{cursor_flag}' 0 || fail "line input never ended"
keys m
wait_text "$menu_line"
keys Escape
wait_text ">THANKS FOR LOOKING AT THIS PROGRAM"
keys x
ended_cleanly "ESC on the menu" 0
wait_text ">THANKS FOR LOOKING AT THIS PROGRAM"
wait_text "   BIOCHEMISTRY DRILL - practice questions"

# --- Ctrl+S, the colour keys and the backquote during a question ---
start_quiz "$here/quiz_terminal_bank"
wait_text "$menu_line"
keys a
wait_text ">Question  1"
# Flow control is off: Ctrl+S reaches the quiz, which switches the sound on, then off.
keys C-s
keys C-s
wait_row 24 ">SOUND is OFF"
# The colours in use on the screen, as the escape codes of a capture with attributes.
coloured() { tx capture-pane -p -e -t test | grep -o $'\e\[[0-9;]*m' | sort -u | tr -d '\n\e'; }
before=$(coloured)
keys -l ">"
changed() { has_text ">Question  1" && [[ $(coloured) != "$before" ]] && lacks_text ">SOUND is OFF"; }
poll changed || fail "> did not show the question again in a new background colour"
before=$(coloured)
keys -l "<"
poll changed || fail "< did not show the question again in a new background colour"
keys -l '`'
wait_text "TALVOQ1.1"
keys t
wait_text ">Question  2"
keys Escape
wait_text "$menu_line"
keys Escape
keys x
ended_cleanly "after the colour keys" 0

# --- A window too small: the notice; a key typed at it is dropped, not taken as a menu choice
# once the window is enlarged; then play on ---
start_quiz "$here/quiz_terminal_bank" -x 70 -y 20
wait_text "Please make this window at least 80 columns by 24 rows"
wait_text "ESC ends the program."
keys a
wait_input_read
tx resize-window -t test -x 80 -y 25
wait_gone "Please make this window"
check_screen "$title" "the title screen after the notice"
keys a
wait_text ">Question  1"
# A resize during a question: drawn again, at the top left, with nothing lost.
tx resize-window -t test -x 100 -y 30
wait_text ">Question  1"
tx resize-window -t test -x 80 -y 25
wait_text ">Question  1"
wait_text "Press ESC when you want to stop"
keys Escape
wait_text "$menu_line"
keys Escape
keys x
ended_cleanly "after a small window" 0

# --- A signal the caller ignores stays ignored (SIGALRM too, which the console also uses) ---
fresh_bank "$here/quiz_terminal_bank"
tmux_start -c "$work/bank" bash -c 'trap "" ALRM HUP && exec "$1"' ignoring "$quiz"
wait_text "$menu_line"
kill -s ALRM "$(program_pid)"
kill -s HUP "$(program_pid)"
keys a
wait_text ">Question  1"
kill -s TERM "$(program_pid)"
ended_cleanly "SIGTERM after ignored signals" 143

# --- ESC at the notice ends the quiz at once, the terminal given back, its summary printed ---
start_quiz "$here/quiz_terminal_bank" -x 60 -y 20
wait_text "Please make this window at least 80 columns by 24 rows"
wait_text "is 60 by 20). ESC ends the program."
keys x Escape
ended_cleanly "ESC at the notice" 0
wait_text ">THANKS FOR LOOKING AT THIS PROGRAM"

# --- The ending signals, at the menu and during line input ---
# Every signal whose default action ends the process leaves the same way: a few of them.
signals=(INT 130 TERM 143 HUP 129 USR1 138 ALRM 142)
for ((i = 0; i < ${#signals[@]}; i += 2)); do
  sig=${signals[i]} want=${signals[i + 1]}
  start_quiz "$here/quiz_terminal_bank"
  wait_text "$menu_line"
  kill -s "$sig" "$(program_pid)"
  ended_cleanly "SIG$sig at the menu" "$want"
  wait_text "   BIOCHEMISTRY DRILL - practice questions"

  start_quiz "$here/quiz_terminal_bank"
  wait_text "$menu_line"
  keys f
  wait_text ">Question  1"
  wait_line_input
  keys -l "half"
  kill -s "$sig" "$(program_pid)"
  ended_cleanly "SIG$sig during line input" "$want"
  wait_text ">Question  1"
done

finish
