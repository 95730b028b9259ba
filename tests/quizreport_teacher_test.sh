#!/usr/bin/env bash
# A teacher reads a student's record as the classroom set-up leaves it: in a set-group-ID
# folder of the teachers' group, mode 2750, the record 640, so the teacher may read the file
# but create nothing beside it (SQLite's shared-memory file of a WAL record). The report is
# the same as the owner's. Needs root to read as another user; skipped elsewhere.
# Usage: quizreport_teacher_test.sh QUIZREPORT FIXTURE EXPECTED_TABLE
set -euo pipefail
quizreport=$1 fixture=$2 expected=$3
[[ $(id -u) == 0 ]] || { echo "not root, so no other reader: skipped"; exit 77; }
command -v setpriv >/dev/null || { echo "no setpriv: skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 711 "$work"
# nobody in the group nogroup stands for the teacher: only the group's bits let them in.
teacher=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
"${teacher[@]}" test -x "$work" || { echo "nobody cannot reach $work (TMPDIR): skipped"; exit 77; }
mkdir "$work/records"
chgrp nogroup "$work/records"
chmod 2750 "$work/records"
mapfile -t records < <(umask 022; "$fixture" "$work/records")
[[ $(stat -c %a:%G "${records[0]}") == 640:nogroup ]] ||
  { echo "FAIL: the record is $(stat -c %a:%G "${records[0]}"), not 640:nogroup"; exit 1; }

if ! "${teacher[@]}" "$quizreport" "${records[@]}" >"$work/table.txt" 2>"$work/err.txt"; then
  echo "FAIL: the teacher got no report: $(cat "$work/err.txt")"
  exit 1
fi
diff -u "$expected" "$work/table.txt" || { echo "FAIL: the teacher's table differs"; exit 1; }
echo PASS
