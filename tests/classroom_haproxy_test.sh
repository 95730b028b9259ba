#!/usr/bin/env bash
# Two quiz servers behind HAProxy: two sshd instances on loopback (the same host key, the same
# accounts, as servers sharing a directory of students), HAProxy configured from
# deploy/haproxy/haproxy.cfg in front. Two students log in through the balancer at once: one
# session lands on each server, and both play a question to the summary.
#
#   classroom_haproxy_test.sh path/to/quiz path/to/deploy path/to/bank
set -u
quiz=$1
deploy=$2
bank=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/terminal_tmux.sh"
source "$here/classroom_support.sh"
command -v haproxy >/dev/null 2>&1 || classroom_skip "haproxy is missing (scripts/setup.sh installs it)"
classroom_setup "$quiz" "$deploy" "$bank"
start_sshd one
start_sshd two

# The shipped configuration with the test's addresses: the balancer on a free port, the two
# servers on theirs; it runs in the foreground as the test's own process.
launch_haproxy() {
  awk -v front="$1" -v one="${ports[one]}" -v two="${ports[two]}" '
    /^[ \t]*(user|group|daemon|log \/dev\/log)/ { next }
    /^[ \t]*bind / { print "    bind 127.0.0.1:" front; next }
    /^[ \t]*server quiz1 / { print "    server quiz1 127.0.0.1:" one; next }
    /^[ \t]*server quiz2 / { print "    server quiz2 127.0.0.1:" two; next }
    { print }' "$deploy/haproxy/haproxy.cfg" >"$work/haproxy.cfg"
  grep -q "server quiz2 127.0.0.1:${ports[two]}" "$work/haproxy.cfg" ||
    { fail "haproxy.cfg has no servers quiz1 and quiz2"; finish; }
  haproxy -c -q -f "$work/haproxy.cfg" || { fail "haproxy refuses the configuration"; finish; }
  haproxy -db -f "$work/haproxy.cfg" >"$work/haproxy.log" 2>&1 &
}
serve_on_free_port launch_haproxy || { fail "haproxy never listened"; finish; }
front=$served_port

a=${students[0]}
b=${students[1]}
mapfile -t to_a < <(ssh_args "$a" "$front")
mapfile -t to_b < <(ssh_args "$b" "$front")
accepted() { grep -c "Accepted publickey for $1 " "$work/$2.log"; }
servers_of() { echo "one:$(accepted "$1" one) two:$(accepted "$1" two)"; }

# The first student stays logged in at a question while the second logs in.
tmux_start ssh -tt "${to_a[@]}"
wait_text "BIOCHEMISTRY DRILL"
keys a
wait_text ">Question  1"

tx new-session -d -s second -x 80 -y 25 "ssh -tt $(printf '%q ' "${to_b[@]}"); sleep 3600"
second_has() { tx capture-pane -p -t second | grep -qF -- "$1"; }
poll second_has "BIOCHEMISTRY DRILL" || fail "the second session never showed the title"
tx send-keys -t second a
poll second_has ">Question  1" || fail "the second session: no question"
tx send-keys -t second f
poll second_has "NO - THE STATEMENT IS TRUE." || fail "the second session: no outcome"
poll second_has "<P> for Physical Biochemistry" || fail "the second session: no menu"
tx send-keys -t second Escape
poll second_has ">THANKS FOR LOOKING AT THIS PROGRAM" || fail "the second session: no summary"

keys f
wait_text "NO - THE STATEMENT IS TRUE."
wait_text "       <P> for Physical Biochemistry"
keys Escape
wait_text ">THANKS FOR LOOKING AT THIS PROGRAM"
keys Enter
wait_end
[[ $(exit_status) == 0 ]] || fail "the first session ended with status $(exit_status)"

# One login on each server, whichever took which.
case "$(servers_of "$a") $(servers_of "$b")" in
  "one:1 two:0 one:0 two:1" | "one:0 two:1 one:1 two:0") ;;
  *) fail "sessions did not land one on each server: $a $(servers_of "$a"), $b $(servers_of "$b")" ;;
esac
finish
