#!/usr/bin/env bash
# Benchmark, not a test: a classroom over ssh. A real sshd on a free port of 127.0.0.1, with its
# own host key and configuration in a scratch folder (the drop-in and wrapper of deploy/ssh/),
# one student account made for the run and removed after; N ssh sessions, each pressing a key
# about every 2 s (bench/classroom_ssh.py). Prints the machine and a Markdown table. Run as root.
#
#   bench/classroom_ssh.sh [build-dir]   default build-bench (Release when new)
#   SIZES="50 200"   KEYS=30 (keys per session)   THINK=2 (seconds between keys)
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build-bench}
if [[ $(id -u) != 0 ]]; then
  echo "classroom_ssh.sh: run as root (it makes a student account)" >&2
  exit 1
fi
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
build=$(cd "$build" && pwd)
cmake --build "$build" -j2 --target quiz >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/classroom_ssh.XXXXXX")
chmod 755 "$work"
tag=$(printf '%05d' $$)
group=qzbg$tag
student=qzb$tag
sshd_pid=
cleanup() {
  [[ -n $sshd_pid ]] && kill "$sshd_pid" 2>/dev/null
  pkill -KILL -u "$student" 2>/dev/null || true
  userdel -r "$student" >/dev/null 2>&1 || true
  groupdel "$group" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/opt/bank" /run/sshd
cp "$build/quiz/quiz" "$work/opt/quiz"
cp "$repo"/data/TALVO* "$work/opt/bank/"
# The wrapper finds its defaults relative to where it is installed; here they are given.
sed -e "s|@QUIZ_BANK@|/nonexistent|" -e "s|@QUIZ_PROGRAM@|/nonexistent|" \
  "$repo/deploy/ssh/quiz-session.in" >"$work/opt/quiz-session"
chmod -R a+rX,go-w "$work/opt"
chmod 755 "$work/opt/quiz-session"
ssh-keygen -q -t ed25519 -N '' -f "$work/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$work/student_key"
"$repo/deploy/ssh/add-students" --group "$group" --key "$work/student_key.pub" --no-password \
  "$student" >/dev/null
sed -e "s|@QUIZ_SESSION@|$work/opt/quiz-session --quiz $work/opt/quiz --bank $work/opt/bank|" -e "s|^Match Group quizstudents|Match Group $group|" \
  "$repo/deploy/ssh/quiz-classroom.conf.in" >"$work/quiz-classroom.conf"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$work/sshd_config" <<END
Include $work/quiz-classroom.conf
Port $port
ListenAddress 127.0.0.1
HostKey $work/host_key
PidFile $work/sshd.pid
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM yes
PrintMotd no
END
/usr/sbin/sshd -D -f "$work/sshd_config" -E "$work/sshd.log" &
sshd_pid=$!
for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done

cpu=$(lscpu | sed -n 's/^Model name: *//p' | head -1)
echo "Machine: ${cpu:-unknown CPU}, $(nproc) CPUs, $(free -g | awk '/^Mem:/ {print $2}') GB, $(uname -sr); $(/usr/sbin/sshd -V 2>&1 | head -1); build $(basename "$build") ($(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")); $(date -u +%F)"
echo "Keys per session: ${KEYS:-30}, think time ${THINK:-2} s (0.5 to 1.5 times, uniform)"
echo
echo "| sessions | logins (s) | keys | frames | frames with a tone | keys without a frame (menu / line input / answering) | key to last byte p50 (ms) | p99 (ms) | max (ms) | with a tone p50 (ms) | server CPU per key (us) | server processes | server PSS (MiB) | PSS per session (KiB) |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for n in ${SIZES:-50 200}; do
  (cd "$repo/bench" && python3 classroom_ssh.py "$sshd_pid" "$n" "${KEYS:-30}" "${THINK:-2}" \
    "$(command -v ssh)" -tt -F /dev/null -p "$port" -i "$work/student_key" -o IdentitiesOnly=yes \
    -o BatchMode=yes -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null \
    -o LogLevel=ERROR "$student@127.0.0.1")
done
