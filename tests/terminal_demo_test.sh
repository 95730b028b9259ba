#!/usr/bin/env bash
# The real terminal backend in tmux at 80x25, through terminal_demo: the glyph and colour chart,
# every decoded key, line input with its cursor, a window too small (24 rows too, as the demo
# writes row 25), and every way out giving the terminal back with the last screen readable.
#
#   terminal_demo_test.sh path/to/terminal_demo
set -u
demo=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/terminal_tmux.sh"
if ! command -v python3 >/dev/null 2>&1; then
  echo "python3 is not installed: skipped"
  exit 77
fi
tmux_setup

# Not a terminal: one line on stderr, status 2, no control bytes anywhere.
"$demo" </dev/null >"$work/out" 2>"$work/err"
code=$?
[[ $code == 2 ]] || fail "stdin not a terminal: status $code, not 2"
[[ $(wc -l <"$work/err") == 1 ]] || fail "stdin not a terminal: stderr is not one line: $(cat "$work/err")"
[[ ! -s "$work/out" ]] || fail "stdin not a terminal: something went to stdout"

# --- The chart, the keys, line input ---
tmux_start "$demo"
check_screen "$here/terminal_demo_screen.txt" "the chart"

# Three tones (the sound library loaded and opened at the first): the program goes on, and
# nothing the library says reaches the screen.
keys b
wait_row 25 "key 1: 98 'b'"
diff <(screen | head -24) <(head -24 "$here/terminal_demo_screen.txt") >/dev/null ||
  fail "the screen changed while tones played"
# Once they have played, the sound device is closed: no audio thread is left to wake.
one_thread() { [[ $(ls "/proc/$(program_pid)/task" | wc -l) == 1 ]]; }
poll one_thread || fail "threads still running after the tones: $(ls "/proc/$(program_pid)/task" | wc -l)"

# tmux key name, then what the demo shows for the key it decoded.
key_table=(
  Up "0+72 Up"
  Down "0+80 Down"
  Left "0+75 Left"
  Right "0+77 Right"
  Home "0+71 Home"
  End "0+79 End"
  PPage "0+73 PgUp"
  NPage "0+81 PgDn"
  IC "0+82 Ins"
  DC "0+83 Del"
  F1 "0+59 F1"
  F2 "0+60 F2"
  F4 "0+62 F4"
  F5 "0+63 F5"
  F10 "0+68 F10"
  F11 "0+133 F11"
  F12 "0+134 F12"
  Escape "27 ESC"
  C-s "19 Ctrl+S"
  C-q "17 Ctrl+Q"
  BSpace "8 Backspace"
  Enter "13 Enter"
  Tab "9 Tab"
  w "119 'w'"
)
n=1
for ((i = 0; i < ${#key_table[@]}; i += 2)); do
  n=$((n + 1))
  keys "${key_table[i]}"
  wait_row 25 "key $n: ${key_table[i + 1]}"
done
# Two ESCs in a row are two keys, not the start of a sequence.
keys Escape Escape
wait_row 25 "key $((n + 2)): 27 ESC"
n=$((n + 2))

# Line input: the cursor shows only here, editing keys move inside the line, typed UTF-8 becomes
# its code page glyph.
[[ $(pane '#{cursor_flag}') == 0 ]] || fail "cursor visible outside line input"
keys l
n=$((n + 1))
wait_text "line:"
poll pane_is '#{cursor_flag}' 1 || fail "no cursor during line input"
keys -l "abcé"
keys Home
keys -l "X"
keys End
keys -l "YZ"
keys BSpace Left Left DC
wait_text "line: XabcY"
# The cursor is placed after the text of a frame: waited for too.
poll pane_is '#{cursor_x},#{cursor_y}' "10,21" ||
  fail "cursor at $(pane '#{cursor_x},#{cursor_y}'), not after XabcY on row 22"
keys Enter
wait_text "read: [XabcY]"
poll pane_is '#{cursor_flag}' 0 || fail "cursor still visible after line input"

# Too small: a notice and a hold; a key typed at the notice is dropped; enlarged, all is back.
# The demo writes row 25, so 24 rows are too few for it.
tx resize-window -t test -x 80 -y 24
wait_text "Please make this window at least 80 columns by 25 rows (it is 80 by 24)."
tx resize-window -t test -x 60 -y 20
wait_text "is 60 by 20)."
keys k
wait_input_read
tx resize-window -t test -x 80 -y 25
wait_text "224 α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩ ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■"
wait_gone "Please make this window"
keys w
n=$((n + 1))
wait_row 25 "key $n: 119 'w'"

# The wrapper is no job-control shell (the demo's process group is orphaned), so a stop is
# ignored rather than leaving a stopped program nobody can continue; a continue draws all again.
# Stops under a job-control shell are in quiz_terminal_signal_keys_test.sh.
kill -s TSTP "$(program_pid)"
kill -s CONT "$(program_pid)"
wait_text "224 α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩ ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■"
[[ $(pane '#{alternate_on}') == 1 ]] || fail "stop without job control: left the alternate screen"
[[ $(ps -o stat= -p "$(program_pid)" | cut -c1) != T ]] || fail "stop without job control: stopped"
keys Up
n=$((n + 1))
wait_row 25 "key $n: 0+72 Up"

keys q q
wait_end
[[ $(exit_status) == 0 ]] || fail "q q: status $(exit_status)"
check_modes_restored
# The last screen printed again on the normal screen.
wait_text "read: [XabcY]"
wait_text "160 á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « » ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐"

# --- Every way out gives the terminal back ---
# name, keys typed first ("-" none), signal sent ("-" none), expected status ("*" any failure),
# whether the last screen is printed again (yes/no).
endings=(
  "exception" x - 1 yes
  "std::exit" e - 3 yes
  "segfault" '!' - '*' no
  "abort" a - '*' no
  "SIGINT" - INT 130 yes
  "SIGTERM" - TERM 143 yes
  "SIGHUP" - HUP 129 yes
  "SIGQUIT" - QUIT 131 yes
  "SIGTERM in line input" l TERM 143 yes
  "SIGINT in line input" l INT 130 yes
)
for ((i = 0; i < ${#endings[@]}; i += 5)); do
  what=${endings[i]} typed=${endings[i + 1]} sig=${endings[i + 2]}
  want=${endings[i + 3]} printed=${endings[i + 4]}
  tmux_start "$demo"
  wait_text "Press keys"
  if [[ $typed != - ]]; then
    keys "$typed"
    [[ $typed == l ]] && wait_text "line:"
  fi
  [[ $sig != - ]] && kill -s "$sig" "$(program_pid)"
  wait_end
  code=$(exit_status)
  if [[ $want == '*' ]]; then
    [[ $code != 0 ]] || fail "$what: status 0"
  else
    [[ $code == "$want" ]] || fail "$what: status $code, not $want"
  fi
  check_modes_restored
  wait_normal_screen "$what"
  if [[ $printed == yes ]]; then
    wait_text "bg 9 0■  2■3■4■5■6■7■8■9■A■B■C■D■E■F■ 0■  2■3■4■5■6■7■8■9■A■B■C■D■E■F■"
  fi
done
# The exception's message comes after the terminal is back, so it is readable.
tmux_start "$demo"
wait_text "Press keys"
keys x
wait_end
wait_text "terminal_demo: the demo threw on purpose"

# A terminal type that cannot be used: one line, status 2.
for term in no-such-terminal dumb; do
  tmux_start env TERM=$term "$demo"
  wait_end
  [[ $(exit_status) == 2 ]] || fail "TERM=$term: status $(exit_status), not 2"
  check_modes_restored
  wait_text "terminal_demo: "
done

# Eight colours: the bright foregrounds are bold.
if infocmp screen >/dev/null 2>&1; then
  tmux_start env TERM=screen "$demo"
  wait_text "Press keys"
  tx capture-pane -p -e -t test | sed -n 10p >"$work/eight"
  grep -qF $'\e[1m' "$work/eight" || fail "8 colours: no bold on the bright foregrounds"
  grep -qF $'\e[9' "$work/eight" && fail "8 colours: bright colour numbers sent"
  keys q q
  wait_end
  check_modes_restored
fi

finish
