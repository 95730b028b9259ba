# Helpers for the classroom tests: a real sshd on a free loopback port, configured from
# deploy/ssh/ in a scratch folder, with student accounts made for the run by add-students and
# removed again at the end. Sourced after terminal_tmux.sh.
#
#   classroom_setup QUIZ DEPLOY-DIR BANK   scratch folder, program, wrapper, keys, two students
#   start_sshd NAME                        an sshd of its own (port in ${ports[NAME]}, log in
#                                          $work/NAME.log); waits until it answers
#   ssh_args USER PORT [OPTION...]         ssh's arguments for a student with the test's key:
#                                          the options given, the test's, then the destination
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

classroom_setup() {
  local quiz=$1 deploy=$2 bank=$3
  tmux_setup
  trap classroom_cleanup EXIT
  chmod 755 "$work"
  opt=$work/opt
  mkdir -p "$opt/bank"
  cp "$quiz" "$opt/quiz"
  cp "$bank"/TALVO* "$opt/bank/"
  chmod -R go-w,a+rX "$opt"
  # The wrapper as installed, with the test's program and bank named on the ForceCommand line.
  sed -e "s|@QUIZ_BANK@|/nonexistent|" -e "s|@QUIZ_PROGRAM@|/nonexistent|" \
    "$deploy/ssh/quiz-session.in" >"$opt/quiz-session"
  chmod 755 "$opt/quiz-session"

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
  local name=$1 port
  port=$(free_port)
  ports[$name]=$port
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
  sshd_pids[$name]=$!
  poll port_answers "$port" || { fail "sshd $name never answered on $port"; finish; }
}
port_answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

ssh_args() {
  local user=$1 port=$2
  shift 2
  printf '%s\n' "$@" -F /dev/null -p "$port" -i "$work/student_key" -o IdentitiesOnly=yes \
    -o BatchMode=yes -o StrictHostKeyChecking=no -o "UserKnownHostsFile=$work/known_hosts" \
    -o LogLevel=ERROR "$user@127.0.0.1"
}
