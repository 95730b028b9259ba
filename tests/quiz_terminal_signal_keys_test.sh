#!/usr/bin/env bash
# The signal keys on a real terminal in tmux: under an interactive shell with job control,
# Ctrl+Z stops the quiz and gives the shell its terminal (modes as before), `fg` draws the whole
# screen again, Ctrl+C ends it as SIGINT does (status 130, the last screen left on the normal
# screen) and Ctrl+\ as SIGQUIT (131); the shuffler ends on Ctrl+C the same way. With no
# job-control shell to return to (a wrapper that is not one), Ctrl+Z is ignored and the quiz
# goes on.
#
#   quiz_terminal_signal_keys_test.sh path/to/quiz path/to/shuffle path/to/sample/bank
set -u
quiz=$1
shuffle=$2
sample_bank=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/terminal_tmux.sh"
tmux_setup

title=$here/quiz_terminal_title.txt
menu_line="       <P> for Physical Biochemistry"
prompt='test> '

fresh_bank() {
  rm -rf "$work/bank"
  mkdir -p "$work/bank"
  cp "$1"/TALVO* "$work/bank/"
}
# A line typed at the shell, then Enter.
type_line() { keys -l "$1" && keys Enter; }
# The shell's modes, written to FILE, compared with the ones before the first program.
shell_modes_unchanged() {
  local what=$1 file=$work/modes.$2
  type_line "stty -g >$file"
  wait_file "$file" || fail "$what: the shell never ran stty"
  cmp -s "$work/modes.start" "$file" ||
    fail "$what: modes $(cat "$file"), not $(cat "$work/modes.start")"
}
alternate_on() { pane_is '#{alternate_on}' 1; }

# --- Under an interactive shell with job control ---
fresh_bank "$sample_bank"
tmux_start -c "$work/bank" env PS1="$prompt" HISTFILE=/dev/null bash --norc --noprofile -i
wait_text "test>"
type_line "stty -g >$work/modes.start"
wait_file "$work/modes.start"

# Ctrl+Z: stopped, the shell has its terminal back as it was.
type_line "$quiz"
check_screen "$title" "the title screen"
keys C-z
wait_normal_screen "Ctrl+Z"
wait_text "Stopped"
shell_modes_unchanged "Ctrl+Z" stopped
# fg: our modes again and the whole screen drawn again on a fresh alternate screen.
type_line "fg"
poll alternate_on || fail "fg: the quiz never took the screen back"
check_screen "$title" "the title screen after fg"
keys a
wait_text ">Question  1"

# Ctrl+C: ended by SIGINT, the last screen kept on the normal screen.
keys C-c
wait_normal_screen "Ctrl+C"
wait_text ">Question  1"
type_line 'echo "status=$?"'
wait_text "status=130"
shell_modes_unchanged "Ctrl+C" interrupted

# Ctrl+\: ended by SIGQUIT.
type_line "clear; $quiz"
wait_text "$menu_line"
keys 'C-\'
wait_normal_screen "Ctrl+\\"
type_line 'echo "status=$?"'
wait_text "status=131"
shell_modes_unchanged "Ctrl+\\" quit

# The shuffler at its closing line: Ctrl+C ends it as SIGINT does.
type_line "clear; $shuffle"
wait_text "OK...done shuffling..."
keys C-c
wait_normal_screen "Ctrl+C in shuffle"
type_line 'echo "status=$?"'
wait_text "status=130"
shell_modes_unchanged "Ctrl+C in shuffle" shuffled

# --- No job-control shell: the wrapper runs the quiz in its own, orphaned, process group ---
fresh_bank "$here/quiz_terminal_bank"
tmux_start -c "$work/bank" "$quiz"
wait_text "$menu_line"
keys C-z
keys a
wait_text ">Question  1"
wait_text "Press ESC when you want to stop"
[[ ! -e $work/status ]] || fail "Ctrl+Z without job control: the quiz ended"
[[ $(ps -o stat= -p "$(program_pid)" | cut -c1) != T ]] ||
  fail "Ctrl+Z without job control: the quiz is stopped"
keys Escape
wait_text "$menu_line"
keys Escape
wait_text ">THANKS FOR LOOKING AT THIS PROGRAM"
keys x
wait_end
[[ $(exit_status) == 0 ]] || fail "Ctrl+Z without job control: status $(exit_status), not 0"
check_modes_restored

finish
