# Helpers for driving a real program in a private tmux server; sourced by the terminal tests.
# Every wait polls the pane with a deadline, so a slow (sanitizer) build only takes longer.
#
#   tmux_setup                       private server, config, work folder; exits 77 without tmux
#   tmux_start [-x W] [-y H] [-c DIR] CMD...
#                                    runs CMD in a fresh 80x25 pane (in DIR) through a wrapper
#                                    that keeps `stty -g` before and after, the exit status and
#                                    the pid
#   screen / screen_row N            the pane's text, trailing blanks removed
#   wait_text TEXT / wait_row N TEXT / wait_gone TEXT / wait_end
#   check_modes_restored             stty -g after equals before
#   keys KEY...                      tmux send-keys
#   wait_input_read                  every byte typed so far has been read by the program
#                                    (needs python3)

if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: skipped"
  exit 77
fi

failures=0
wait_seconds=${WAIT_SECONDS:-20}

fail() {
  echo "FAIL: $*"
  echo "---- pane ----"
  screen | sed 's/^/| /'
  echo "--------------"
  failures=$((failures + 1))
}

tmux_setup() {
  unset TMUX
  work=$(mktemp -d "${TMPDIR:-/tmp}/terminal_test.XXXXXX")
  servers=0
  socket=$work/tmux.$servers.socket
  {
    echo "set -g status off"
    echo "set -g history-limit 200"
    echo "set -g default-size 80x25"
    if infocmp tmux-256color >/dev/null 2>&1; then
      echo "set -g default-terminal tmux-256color"
    fi
  } >"$work/tmux.conf"
  trap 'tmux -S "$socket" kill-server >/dev/null 2>&1; rm -rf "$work"' EXIT
  # The program under test runs through this: no core files, the modes before and after, the
  # pid for signals, the exit status last, then the pane kept open.
  cat >"$work/run.sh" <<EOF
ulimit -c 0
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
stty -g >"$work/before"
bash -c 'echo \$\$ >"$work/pid"; exec "\$@"' run "\$@"
code=\$?
stty -g >"$work/after"
echo \$code >"$work/status"
exec sleep 3600  # the pane stays as the program left it, for the checks
EOF
}

tx() { tmux -S "$socket" -f "$work/tmux.conf" "$@"; }

tmux_start() {
  local width=80 height=25 dir=$PWD
  while [[ $1 == -x || $1 == -y || $1 == -c ]]; do
    [[ $1 == -x ]] && width=$2
    [[ $1 == -y ]] && height=$2
    [[ $1 == -c ]] && dir=$2
    shift 2
  done
  tx kill-server >/dev/null 2>&1
  # A server that is still going down can take the next client with it ("server exited
  # unexpectedly"), so every start gets a server, and a socket, of its own.
  servers=$((servers + 1))
  socket=$work/tmux.$servers.socket
  rm -f "$work/before" "$work/after" "$work/status" "$work/pid"
  local cmd="bash $(printf '%q ' "$work/run.sh" "$@")"
  local try
  for try in 1 2 3; do
    tx new-session -d -s test -x "$width" -y "$height" -c "$dir" "$cmd" && break
    sleep 0.2
  done
  wait_file "$work/pid"
}

screen() { tx capture-pane -p -t test 2>/dev/null | sed 's/ *$//'; }
screen_row() { screen | sed -n "${1}p"; }
keys() { tx send-keys -t test "$@"; }
pane() { tx display -p -t test "$1"; }

# Polls until the command succeeds or the deadline passes.
poll() {
  local deadline=$((SECONDS + wait_seconds))
  until "$@"; do
    ((SECONDS >= deadline)) && return 1
    sleep 0.03
  done
}

# True when a pane variable has the value; polled, so it is read anew each time.
pane_is() { [[ $(pane "$1") == "$2" ]]; }
has_text() { screen | grep -qF -- "$1"; }
lacks_text() { ! has_text "$1"; }
row_is() { [[ "$(screen_row "$1")" == "$2" ]]; }
wait_file() { poll test -s "$1"; }

# Sends KEY, again and again, until TEXT shows (at most MAX times); for flows whose number of
# key waits is not the point of the test.
press_until() {
  local key=$1 text=$2 max=${3:-50} i
  for ((i = 0; i < max; i++)); do
    has_text "$text" && return 0
    keys "$key"
    poll_briefly has_text "$text" && return 0
  done
  fail "pressing $key never showed: $text"
}
poll_briefly() { wait_seconds=1 poll "$@"; }

# Bytes typed into the pane that its program has not read yet.
unread_input() {
  python3 -c 'import fcntl, os, struct, sys, termios
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
print(struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0])' "$(pane '#{pane_tty}')"
}
input_read() { [[ $(unread_input) == 0 ]]; }
wait_input_read() { poll input_read || fail "the program never read what was typed"; }

wait_text() { poll has_text "$1" || fail "never showed: $1"; }
wait_gone() { poll lacks_text "$1" || fail "still shows: $1"; }
wait_row() { poll row_is "$1" "$2" || fail "row $1 never became: $2"; }
wait_end() { wait_file "$work/status" || fail "the program did not end"; }
exit_status() { cat "$work/status" 2>/dev/null; }
program_pid() { cat "$work/pid"; }

check_modes_restored() {
  if ! cmp -s "$work/before" "$work/after"; then
    fail "terminal modes not restored: before $(cat "$work/before"), after $(cat "$work/after" 2>/dev/null)"
  fi
}

# The pane compared with an expected screen file, rows trailing-blank trimmed.
check_screen() {
  local expected=$1 what=$2
  if ! poll screen_matches "$expected"; then
    fail "$what differs from $(basename "$expected")"
    diff <(screen) "$expected" | head -40
  fi
}
screen_matches() { diff -q <(screen) "$1" >/dev/null; }

finish() {
  if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all checks passed"
  exit 0
}
