# Helpers for the classroom tests: a real sshd on a free loopback port, configured from
# deploy/ssh/ in a scratch folder, with student accounts made for the run by add-students and
# removed again at the end. Sourced after terminal_tmux.sh.
#
#   classroom_setup QUIZ DEPLOY-DIR BANK   scratch folder, program, wrapper, keys, two students
#   install_scratch QUIZ DEPLOY-DIR BANK   only the program, bank and wrapper, in $opt
#   start_sshd NAME                        an sshd of its own (port in ${ports[NAME]}, log in
#                                          $work/NAME.log); waits until it listens
#   ssh_args USER PORT [OPTION...]         ssh's arguments for a student with the test's key:
#                                          the options given, the test's, then the destination
#   serve_on_free_port LAUNCHER            runs LAUNCHER PORT (which starts a server in the
#                                          background) until the server itself listens; the
#                                          port in $served_port, the process in $served_pid
#
# These tests change the machine (accounts, a group): they need root. Elsewhere they are
# skipped, except under CI=true, where a skip would hide that they never ran.

classroom_skip() {
  if [[ ${CI:-} == true ]]; then
    echo "FAIL (CI=true, so no skip): $*"
    exit 1
  fi
  echo "$*: skipped"
  exit 77
}

[[ $(id -u) == 0 ]] || classroom_skip "not root, so no student accounts can be made"
for c in /usr/sbin/sshd ssh ssh-keygen useradd runuser python3; do
  command -v "$c" >/dev/null 2>&1 || classroom_skip "$c is missing (scripts/setup.sh installs it)"
done
locale -a 2>/dev/null | grep -qi '^c\.utf-\?8$' || classroom_skip "no C.UTF-8 locale"
export LC_ALL=C.UTF-8

declare -A ports=() sshd_pids=()
students=()
group=

free_port() {
  python3 -c 'import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])'
}

# True when process PID or one of its children listens on 127.0.0.1:PORT. A port that merely
# answers could be another server's, started by a test beside this one in the moment between
# free_port and the bind.
listens_on() {
  python3 - "$1" "$2" <<'END'
import os, sys
port, root = int(sys.argv[1]), sys.argv[2]
# Listening sockets that take a connection to 127.0.0.1: loopback or any address, in either
# table (a dual-stack socket on "::" takes IPv4 too).
hosts = {"0100007F", "00000000", "0000000000000000FFFF00000100007F",
         "00000000000000000000000000000000"}
sockets = set()
for name in ("/proc/net/tcp", "/proc/net/tcp6"):
    try:
        table = open(name)
    except OSError:
        continue
    with table:
        next(table)
        for line in table:
            fields = line.split()
            host, _, port_hex = fields[1].partition(":")
            if fields[3] == "0A" and host in hosts and int(port_hex, 16) == port:
                sockets.add("socket:[%s]" % fields[9])
def family(pid):
    found = [pid]
    try:
        with open("/proc/%s/task/%s/children" % (pid, pid)) as f:
            for child in f.read().split():
                found += family(child)
    except OSError:
        pass
    return found
for pid in family(root):
    try:
        fds = os.listdir("/proc/%s/fd" % pid)
    except OSError:
        continue
    for fd in fds:
        try:
            if os.readlink("/proc/%s/fd/%s" % (pid, fd)) in sockets:
                sys.exit(0)
        except OSError:
            pass
sys.exit(1)
END
}

# A server on a free port. The port free_port found can be taken before the server binds it; the
# server then ends (or listens elsewhere), and it is started again on another port.
serve_on_free_port() {
  local launcher=$1 try
  for try in 1 2 3 4 5; do
    served_port=$(free_port)
    "$launcher" "$served_port"
    served_pid=$!
    extra_pids+=("$served_pid")
    poll server_settled "$served_port" "$served_pid"
    listens_on "$served_port" "$served_pid" && return 0
    kill "$served_pid" 2>/dev/null
    wait "$served_pid" 2>/dev/null
  done
  return 1
}
# Listening itself, or ended: either way there is nothing more to wait for.
server_settled() { listens_on "$1" "$2" || ! kill -0 "$2" 2>/dev/null; }

classroom_cleanup() {
  local name pid
  for name in "${!sshd_pids[@]}"; do
    pid=${sshd_pids[$name]}
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  for pid in "${extra_pids[@]}"; do kill "$pid" 2>/dev/null; done
  tx kill-server >/dev/null 2>&1
  local s
  for s in "${students[@]}"; do
    pkill -KILL -u "$s" 2>/dev/null
    userdel -r "$s" >/dev/null 2>&1 || userdel -f -r "$s" >/dev/null 2>&1
  done
  [[ -n $group ]] && groupdel "$group" >/dev/null 2>&1
  rm -rf "$work"
}
extra_pids=()

# The program, the bank and the login wrapper in $opt (below the scratch folder), as an
# administrator installs them: readable by all, writable by root alone.
install_scratch() {
  local quiz=$1 deploy=$2 bank=$3
  chmod 755 "$work"
  opt=$work/opt
  mkdir -p "$opt/bank"
  cp "$quiz" "$opt/quiz"
  cp "$bank"/TALVO* "$opt/bank/"
  # The wrapper as installed, with the test's program and bank named on the ForceCommand line.
  sed -e "s|@QUIZ_BANK@|/nonexistent|" -e "s|@QUIZ_PROGRAM@|/nonexistent|" \
    "$deploy/ssh/quiz-session.in" >"$opt/quiz-session"
  chmod 755 "$opt/quiz-session"
  chmod -R go-w,a+rX "$opt"
}

classroom_setup() {
  local quiz=$1 deploy=$2 bank=$3
  tmux_setup
  trap classroom_cleanup EXIT
  install_scratch "$quiz" "$deploy" "$bank"

  ssh-keygen -q -t ed25519 -N '' -C classroom-host -f "$work/host_key"
  ssh-keygen -q -t ed25519 -N '' -C classroom-student -f "$work/student_key"
  chmod 644 "$work/student_key.pub"

  # Names unique to the run, so a run never meets the accounts of another.
  local tag
  tag=$(printf '%05d%03d' $$ $((RANDOM % 1000)))
  group=qzg$tag
  students=(qza$tag qzb$tag)
  # An account made but not yet recorded would be left behind on an interrupted run.
  "$deploy/ssh/add-students" --group "$group" --key "$work/student_key.pub" "${students[@]}" \
    >"$work/passwords" || { fail "add-students failed"; finish; }
  [[ $(wc -l <"$work/passwords") == 2 ]] || fail "add-students: not one line per account"
  sed -e "s|@QUIZ_SESSION@|$opt/quiz-session --quiz $opt/quiz --bank $opt/bank|" \
    -e "s|^Match Group quizstudents|Match Group $group|" \
    "$deploy/ssh/quiz-classroom.conf.in" >"$work/quiz-classroom.conf"
  grep -q "^Match Group $group\$" "$work/quiz-classroom.conf" ||
    fail "the drop-in has no 'Match Group quizstudents' line"
  mkdir -p /run/sshd
}

password_of() { awk -v u="$1" '$1 == u { print $2 }' "$work/passwords"; }

# An sshd set up the way Debian's is: the drop-in folder read first, then the settings of the
# main file, here the test's own port, keys and files.
start_sshd() {
  sshd_name=$1
  serve_on_free_port launch_sshd || { fail "sshd $sshd_name never listened"; finish; }
  ports[$sshd_name]=$served_port
  sshd_pids[$sshd_name]=$served_pid
}
launch_sshd() {
  local name=$sshd_name port=$1
  cat >"$work/$name.sshd_config" <<END
Include $work/quiz-classroom.conf
Port $port
ListenAddress 127.0.0.1
HostKey $work/host_key
PidFile $work/$name.pid
KbdInteractiveAuthentication no
PasswordAuthentication yes
UsePAM yes
PrintMotd no
AcceptEnv LANG LC_*
Subsystem sftp /usr/lib/openssh/sftp-server
END
  /usr/sbin/sshd -t -f "$work/$name.sshd_config" || { fail "sshd refuses the configuration"; finish; }
  /usr/sbin/sshd -D -e -f "$work/$name.sshd_config" 2>"$work/$name.log" &
}
port_answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

ssh_args() {
  local user=$1 port=$2
  shift 2
  printf '%s\n' "$@" -F /dev/null -p "$port" -i "$work/student_key" -o IdentitiesOnly=yes \
    -o BatchMode=yes -o StrictHostKeyChecking=no -o "UserKnownHostsFile=$work/known_hosts" \
    -o LogLevel=ERROR "$user@127.0.0.1"
}
