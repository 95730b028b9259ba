#!/usr/bin/env bash
# Where the quiz's tones go, for each --sound and session: the sound switch (three tones in a
# row) and a wrong answer (one tone) ring the terminal's bell once each, counted in the raw
# output, or not at all; SDL is loaded only where the sound device is used.
#
#   quiz_terminal_sound_test.sh path/to/quiz path/to/bank
set -u
quiz=$1
bank=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/terminal_tmux.sh"
tmux_setup
cp "$bank"/TALVO* "$work/"

bel_count() { tr -cd '\a' <"$work/raw" | wc -c; }
bels_are() { [[ $(bel_count) == "$1" ]]; }
# Waiting for a key with no time limit: every tone has played out (see classroom_sshd_test.sh).
waits_for_key() {
  local call
  read -ra call <"/proc/$1/syscall" 2>/dev/null || return 1
  [[ ${call[0]} == 7 && ${call[3]} == 0xffffffff ]]
}
sdl_loaded() { grep -qi libSDL "/proc/$1/maps"; }

# what | environment | options | bells after the switch and after the answer | SDL loaded
cases=(
  "bell asked for|-|--sound=bell|1 2|no"
  "off|-|--sound=off|0 0|no"
  "an SSH session|SSH_CONNECTION=127.0.0.1 40000 127.0.0.1 22|-|1 2|no"
  "an SSH terminal only|SSH_TTY=/dev/pts/9|-|1 2|no"
  "speaker asked for in an SSH session|SSH_TTY=/dev/pts/9|--sound=speaker|0 0|yes"
  "a local session with a device|-|-|0 0|yes"
  "a local session whose device does not open|SDL_AUDIODRIVER=no-such-driver|-|1 2|yes"
)
for c in "${cases[@]}"; do
  IFS='|' read -r what environment options bells sdl <<<"$c"
  read -r after_switch after_answer <<<"$bells"
  command=(env -u SSH_CONNECTION -u SSH_TTY -u SSH_CLIENT)
  [[ $environment != - ]] && command+=("$environment")
  command+=("$quiz")
  [[ $options != - ]] && command+=("$options")
  rm -f "$work/raw"
  : >"$work/raw"
  tmux_start -c "$work" "${command[@]}"
  tx pipe-pane -t test -o "cat >>$work/raw"
  wait_text "BIOCHEMISTRY DRILL"
  pid=$(program_pid)
  keys a
  wait_text ">Question  1"
  poll waits_for_key "$pid" || fail "$what: no key wait"
  keys C-s
  # The bell first: read before the quiz has taken the key, the old key wait would pass, and an
  # answer sent while the switch's tones still sound joins their run, which rings only once.
  poll bels_are "$after_switch" || fail "$what: $(bel_count) bells after the switch, not $after_switch"
  poll waits_for_key "$pid" || fail "$what: no key wait after the switch"
  keys f
  wait_text "NO - THE STATEMENT IS TRUE."
  poll waits_for_key "$pid" || fail "$what: no key wait after the answer"
  poll bels_are "$after_answer" || fail "$what: $(bel_count) bells after the answer, not $after_answer"
  if [[ $sdl == yes ]]; then
    sdl_loaded "$pid" || fail "$what: SDL not loaded"
  else
    sdl_loaded "$pid" && fail "$what: SDL loaded"
  fi
  keys Escape
  wait_text ">THANKS FOR LOOKING AT THIS PROGRAM"
  keys Enter
  wait_end
  [[ $(exit_status) == 0 ]] || fail "$what: status $(exit_status)"
done
finish
