#!/usr/bin/env bash
# quizreport writes nothing but the page of --html: a command that leaves out the page's name
# (`quizreport --html a.db b.db`) would take the first record for it. It is refused, and every
# record stays as it was.
# Usage: quizreport_output_test.sh QUIZREPORT FIXTURE
set -euo pipefail
quizreport=$1 fixture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mapfile -t records < <("$fixture" "$work")
before=$(sha256sum "${records[@]}")
fail() { echo "FAIL: $*"; exit 1; }

set +e
out=$("$quizreport" --html "${records[@]}" 2>&1)
rc=$?
set -e
[[ $rc == 2 ]] || fail "exit $rc, not 2: $out"
[[ $out == "quizreport: --html takes the page to write, and ${records[0]} is a quiz record;"* ]] ||
  fail "not the refusal: $out"
[[ $(sha256sum "${records[@]}") == "$before" ]] || fail "a record changed"

# A page written before is replaced as always.
echo old >"$work/page.html"
"$quizreport" --html "$work/page.html" "${records[@]}" >/dev/null
grep -q '<h1>Quiz report</h1>' "$work/page.html" || fail "the page was not written"
echo PASS
