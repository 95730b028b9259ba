#!/usr/bin/env bash
# The browser path: the web terminal configured from deploy/web/shellinabox, over HTTPS with a
# certificate made for the run, in front of an sshd configured from deploy/ssh/; a headless
# Chromium driven over the DevTools protocol logs in with a student's password and plays a
# question to the summary (classroom_browser.py). The screenshot stays in the build folder.
#
#   classroom_browser_test.sh path/to/quiz path/to/deploy path/to/bank path/to/screenshot.png
set -u
quiz=$1
deploy=$2
bank=$3
screenshot=$4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/terminal_tmux.sh"
source "$here/classroom_support.sh"
for c in shellinaboxd chromium openssl /usr/bin/python3; do
  command -v "$c" >/dev/null 2>&1 || classroom_skip "$c is missing (scripts/setup.sh installs it)"
done
/usr/bin/python3 -c 'import websocket' 2>/dev/null ||
  classroom_skip "python3-websocket is missing (scripts/setup.sh installs it)"
classroom_setup "$quiz" "$deploy" "$bank"
start_sshd one
a=${students[0]}

# The shipped settings, with the test's sshd in place of port 22.
args=$(bash -c 'source "$1"; echo "$SHELLINABOX_ARGS"' run "$deploy/web/shellinabox")
[[ $args == *"--service=/:SSH:127.0.0.1:22 "* ]] || { fail "no ssh service to port 22: $args"; finish; }
args=${args/--service=\/:SSH:127.0.0.1:22 /--service=/:SSH:127.0.0.1:${ports[one]} }
read -ra args <<<"$args"

# A certificate for the run stands for the school's.
mkdir -p "$work/cert"
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 \
  -keyout "$work/cert/key.pem" -out "$work/cert/cert.pem" 2>/dev/null || fail "no certificate"
cat "$work/cert/key.pem" "$work/cert/cert.pem" >"$work/cert/certificate.pem"
web_user=nobody web_group=nogroup
getent passwd shellinabox >/dev/null && web_user=shellinabox web_group=shellinabox
chown -R "$web_user:$web_group" "$work/cert"
chmod 700 "$work/cert"
launch_shellinabox() {
  shellinaboxd --localhost-only -p "$1" -c "$work/cert" -u "$web_user" -g "$web_group" \
    "${args[@]}" >"$work/shellinabox.log" 2>&1 &
}
serve_on_free_port launch_shellinabox || { fail "shellinabox never listened"; finish; }
web=$served_port

rm -f "$screenshot"
if ! /usr/bin/python3 "$here/classroom_browser.py" "$(command -v chromium)" \
  "https://127.0.0.1:$web/" "$a" "$(password_of "$a")" "$screenshot"; then
  fail "the browser session"
  tail -n 20 "$work/shellinabox.log" "$work/one.log"
fi
[[ -s $screenshot ]] || fail "no screenshot"
grep -q "Accepted password for $a " "$work/one.log" || fail "the login did not go through sshd"
finish
