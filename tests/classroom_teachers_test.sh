#!/usr/bin/env bash
# A class whose teachers read the students' records: add-students --teachers makes two
# students, a teacher account joins the teachers' group, one student plays a short quiz through
# the login wrapper (as sshd's ForceCommand runs it), and then the teacher's quizreport reads
# that record while the home around it stays closed to the teacher, and the record and the home
# stay closed to the other student.
#
#   classroom_teachers_test.sh path/to/quiz path/to/quizreport path/to/deploy path/to/bank
set -u
quiz=$1
quizreport=$2
deploy=$3
bank=$4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/terminal_tmux.sh"
source "$here/classroom_support.sh"

tmux_setup
teachers=
teacher=
teachers_cleanup() {
  classroom_cleanup
  [[ -n $teacher ]] && userdel "$teacher" >/dev/null 2>&1
  [[ -n $teachers ]] && groupdel "$teachers" >/dev/null 2>&1
}
trap teachers_cleanup EXIT
# A Debian login's umask: what the record's mode is made from.
umask 022
install_scratch "$quiz" "$deploy" "$bank"
install -m 755 "$quizreport" "$opt/quizreport"
ssh-keygen -q -t ed25519 -N '' -C classroom-student -f "$work/student_key"

# Names unique to the run; each is recorded before it is made, so cleanup finds it.
tag=$(printf '%05d%03d' $$ $((RANDOM % 1000)))
group=qzg$tag
teachers=qzt$tag
students=("qza$tag" "qzb$tag")
a=${students[0]}
b=${students[1]}
"$deploy/ssh/add-students" --group "$group" --teachers "$teachers" --key "$work/student_key.pub" \
  --no-password "${students[@]}" >"$work/names" || { fail "add-students failed"; finish; }
[[ $(cat "$work/names") == "$a"$'\n'"$b" ]] || fail "add-students named: $(cat "$work/names")"
teacher=qzu$tag
useradd --no-create-home --gid nogroup --groups "$teachers" --shell /usr/sbin/nologin "$teacher" ||
  { fail "no teacher account"; finish; }

home_a=$(getent passwd "$a" | cut -d: -f6)
record=$home_a/quiz-record/record.db

# --- What add-students made: a way in for the teachers, a folder they read ---
for s in "$a" "$b"; do
  home=$(getent passwd "$s" | cut -d: -f6)
  [[ $(stat -c '%a %U %G' "$home") == "710 $s $teachers" ]] ||
    fail "$s's home is $(stat -c '%a %U %G' "$home"), not 710 $s $teachers"
  [[ $(stat -c '%a %U %G' "$home/quiz-record") == "2750 $s $teachers" ]] ||
    fail "$s's quiz-record is $(stat -c '%a %U %G' "$home/quiz-record"), not 2750 $s $teachers"
done

as() {
  local user=$1
  shift
  (cd / && runuser -u "$user" -- "$@")
}
# The teacher's report of a's record shows the one question, asked, counted and answered
# wrongly; and the record, with any journal file beside it, is the teachers' group's to read.
teacher_reads() {
  local when=$1 out f
  for f in "$record"*; do
    [[ $(stat -c '%a %U %G' "$f") == "640 $a $teachers" ]] ||
      fail "$when: $(basename "$f") is $(stat -c '%a %U %G' "$f"), not 640 $a $teachers"
  done
  if out=$(as "$teacher" "$opt/quizreport" "$record" 2>&1); then
    grep -qE "^$a +1 Amino Acids +1 +1 +0 " <<<"$out" ||
      fail "$when: the teacher's report lacks $a's topic: $out"
  else
    fail "$when: the teacher's quizreport failed: $out"
  fi
}

# --- A short quiz through the login wrapper: one wrong answer, then the summary ---
# A login stricter than Debian's: the wrapper's own umask must still leave the record to the
# teachers.
tmux_start -c / runuser -u "$a" -- sh -c 'umask 077; exec "$@"' sh env HOME="$home_a" \
  "$opt/quiz-session" --quiz "$opt/quiz" --bank "$opt/bank"
wait_text "BIOCHEMISTRY DRILL"
keys a
wait_text ">Question  1"
keys f
wait_text "NO - THE STATEMENT IS TRUE."
wait_text "       <P> for Physical Biochemistry"
keys Escape
wait_text ">THANKS FOR LOOKING AT THIS PROGRAM"
# The summary is on screen once the quiz is recorded; the student's session is still open.
[[ -f $record ]] || { fail "no record at $record"; finish; }
teacher_reads "while the student plays"
keys Enter
wait_end
[[ $(exit_status) == 0 ]] || fail "the quiz ended with status $(exit_status), not 0"
[[ ! -e $home_a/quiz-record.db ]] || fail "the private record was written as well"

# --- The teacher reads the record, and nothing else of the student's ---
teacher_reads "after the session"
as "$teacher" ls "$home_a" >/dev/null 2>&1 && fail "the teacher could list $a's home"
as "$teacher" touch "$home_a/quiz-record/from_teacher" 2>/dev/null &&
  fail "the teacher could write in $a's quiz-record"
# Every file the home holds outside quiz-record/, found as root.
while IFS= read -r -d '' f; do
  as "$teacher" cat "$f" >/dev/null 2>&1 && fail "the teacher could read $f"
done < <(find "$home_a" -path "$home_a/quiz-record" -prune -o -type f -print0)

# --- The other student reaches neither the record nor the home ---
for attempt in "cat $record" "$opt/quizreport $record" "ls $home_a" "cd $home_a" \
  "ls $home_a/quiz-record"; do
  as "$b" sh -c "$attempt" >/dev/null 2>&1 && fail "$b could: $attempt"
done

finish
