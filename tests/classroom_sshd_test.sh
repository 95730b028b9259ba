#!/usr/bin/env bash
# A class over a real sshd: two student accounts made by add-students, sshd configured with the
# drop-in and wrapper of deploy/ssh/, and the quiz played over `ssh -tt` in tmux: the title, a
# question to its outcome, the summary. A requested command still gets the quiz; forwarding is
# refused; a student cannot read or change another's files or the bank; the tones of a remote
# session arrive as BEL bytes and SDL is never loaded.
#
#   classroom_sshd_test.sh path/to/quiz path/to/deploy path/to/bank
set -u
quiz=$1
deploy=$2
bank=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/terminal_tmux.sh"
source "$here/classroom_support.sh"
classroom_setup "$quiz" "$deploy" "$bank"
start_sshd one
port=${ports[one]}
a=${students[0]}
b=${students[1]}
mapfile -t to_a < <(ssh_args "$a" "$port")

bel_count() { tr -cd '\a' <"$work/raw" | wc -c; }
bels_are() { [[ $(bel_count) == "$1" ]]; }
quiz_pid_of() { pgrep -u "$1" -x quiz | head -1; }
# The quiz waits for a key with no time limit (poll, timeout -1): every tone has played out.
# A key sent earlier could come while the last tone still sounds, and its tones would then
# join that run.
waits_for_key() {
  local call
  read -ra call <"/proc/$1/syscall" 2>/dev/null || return 1
  [[ ${call[0]} == 7 && ${call[3]} == 0xffffffff ]]
}

# --- A whole session: title, a question with tones, the summary ---
tmux_start ssh -tt "${to_a[@]}"
tx pipe-pane -t test -o "cat >>$work/raw"
check_screen "$here/quiz_terminal_title.txt" "the title screen over ssh"
keys a
wait_text ">Question  1"
# The sound switch plays three tones in a row: one bell. Sound is off at the start, so nothing
# rang before.
bels_are 0 || fail "a bell before any tone: $(bel_count)"
pid=$(quiz_pid_of "$a")
[[ -n $pid ]] || { fail "no quiz process of $a"; finish; }
keys C-s
poll bels_are 1 || fail "the sound switch rang $(bel_count) bells, not 1"
poll waits_for_key "$pid" || fail "the quiz never came back to its key wait"
grep -qi 'libSDL' "/proc/$pid/maps" && fail "SDL is loaded in a remote session"
# A wrong answer, which plays its own tone.
keys f
wait_text "NO - THE STATEMENT IS TRUE."
wait_text "       <P> for Physical Biochemistry"
# The answer's tone: one more bell, and no more.
poll bels_are 2 || fail "after the answer $(bel_count) bells, not 2"
grep -qi 'libSDL' "/proc/$pid/maps" 2>/dev/null && fail "SDL loaded after the answer's tones"
poll waits_for_key "$pid" || fail "the quiz never came back to its key wait"
keys Escape
wait_text ">THANKS FOR LOOKING AT THIS PROGRAM"
wait_text "       SCORE:  0 %"
keys Enter
wait_end
[[ $(exit_status) == 0 ]] || fail "the session ended with status $(exit_status), not 0"
bels_are 2 || fail "bells at the end: $(bel_count), not 2"

# --- A requested command gets the quiz, not a shell ---
tmux_start ssh -tt "${to_a[@]}" /bin/sh -c id
wait_text "BIOCHEMISTRY DRILL"
lacks_text "uid=" || fail "the requested command ran"
keys Escape
wait_text ">THANKS FOR LOOKING AT THIS PROGRAM"
keys Enter
wait_end
# Without a terminal: the wrapper's one line, still no command.
mapfile -t plain < <(ssh_args "$a" "$port" -T)
out=$(timeout 60 ssh "${plain[@]}" id 2>&1 </dev/null)
[[ $out != *uid=* ]] || fail "without a terminal the requested command ran: $out"
[[ $out == "The quiz needs a UTF-8 terminal of 80x24 or more; this session has none (ssh -t)." ]] ||
  fail "without a terminal, not the one line: $out"

# --- A terminal that cannot show the quiz: one line saying what it needs, then the end ---
needs="The quiz needs a UTF-8 terminal of 80x24 or more"
# columns | rows | TERM | the line
checks=(
  "79|25|xterm-256color|$needs; this one is 79x25."
  "80|23|xterm-256color|$needs; this one is 80x23."
  "80|25|dumb|$needs; TERM=dumb is not one."
  "80|25|no-such-terminal|$needs; TERM=no-such-terminal is unknown here."
)
# The pane's lines joined where the terminal wrapped them.
has_joined_text() { tx capture-pane -p -J -t test 2>/dev/null | grep -qF -- "$1"; }
for c in "${checks[@]}"; do
  IFS='|' read -r columns rows term line <<<"$c"
  tmux_start -x "$columns" -y "$rows" env TERM="$term" ssh -tt "${to_a[@]}"
  wait_end
  poll has_joined_text "$line" || fail "${columns}x${rows} TERM=$term: not the line: $line"
  lacks_text "BIOCHEMISTRY DRILL" || fail "${columns}x${rows} TERM=$term: the quiz started"
done

# --- No forwarding of any kind ---
mapfile -t forward < <(ssh_args "$a" "$port" -o LogLevel=INFO -N)
out=$(timeout 60 ssh -o ExitOnForwardFailure=yes -R "127.0.0.1:0:127.0.0.1:$port" \
  "${forward[@]}" 2>&1)
code=$?
[[ $code != 0 && $code != 124 && $out == *"forwarding failed"* ]] ||
  fail "remote forwarding was not refused (status $code): $out"
launch_forward() {
  timeout 60 ssh -L "127.0.0.1:$1:127.0.0.1:$port" "${forward[@]}" 2>"$work/forward.err" &
}
serve_on_free_port launch_forward || fail "ssh -L never listened"
local_port=$served_port
forward_pid=$served_pid
# The tunnel's far end would be sshd's own greeting; a refused channel closes with nothing.
got=$(timeout 10 bash -c "exec 3<>/dev/tcp/127.0.0.1/$local_port; head -c 4 <&3" 2>/dev/null)
[[ $got != SSH- ]] || fail "local forwarding reached the far end"
poll grep -q "prohibited\|open failed" "$work/forward.err" || fail "no refusal reported: $(cat "$work/forward.err")"
kill "$forward_pid" 2>/dev/null

# --- One student's files are closed to another; the bank is closed to all ---
home_b=$(getent passwd "$b" | cut -d: -f6)
runuser -u "$b" -- sh -c 'echo private >"$HOME/notes"' || fail "$b cannot write at home"
for attempt in "cat $home_b/notes" "ls $home_b" "touch $home_b/from_a" "rm -f $home_b/notes" \
  "touch $opt/bank/from_a" "rm -f $opt/bank/TALVO.LST" "cp /dev/null $opt/bank/TALVOQ1.1"; do
  if runuser -u "$a" -- sh -c "$attempt" 2>/dev/null; then fail "$a could: $attempt"; fi
done
[[ $(cat "$home_b/notes") == private ]] || fail "$b's file changed"
[[ $(stat -c %a "$home_b") == 700 ]] || fail "$b's home is not mode 700"

finish
