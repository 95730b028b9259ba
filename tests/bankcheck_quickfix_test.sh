#!/usr/bin/env bash
# An editor reads bankcheck's report as it reads a compiler's: vim's quickfix list, with its
# default error format, gets one entry per finding, each at the file, line and column named.
# Usage: bankcheck_quickfix_test.sh BANKCHECK
set -euo pipefail
bankcheck=$1
command -v vim >/dev/null || { echo "no vim"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bank=$work/my\ bank
mkdir "$bank"
python3 - "$bank" <<'PY'
import sys, os
d = sys.argv[1]
def rec(t, n, c): return (t.ljust(60) + n.ljust(3) + c.ljust(1)).encode()
topics = ["Amino Acids", "Enzymes", "Fatty Acids", "Hormones", "Laboratory", "Nucleic Acids",
          "Physical Biochemistry"]
idx = rec("", str(len(topics)), "")
for i, t in enumerate(topics, 1):
    idx += rec(t, str(i), "1")
    lines = ["mc 4ON", "Which is first of topic %d" % i, "a", "b", "c", "d", "", "", "1"]
    if i == 2:
        lines[5] = "d, e"          # an unquoted comma on line 6
    if i == 3:
        lines[1] = "Which is caf\xc3\xa9 first"  # UTF-8 on line 2
    with open(os.path.join(d, "TALVOQ%d.1" % i), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\nEOF\r\n").encode("latin1"))
with open(os.path.join(d, "TALVO.LST"), "wb") as f:
    f.write(idx)
PY
status=0
"$bankcheck" "$bank" > "$work/report" || status=$?
[[ $status == 1 ]] || { echo "exit status $status"; cat "$work/report"; exit 1; }
cat "$work/report"
vim -es -N -u NONE -i NONE \
  -c "cgetfile $work/report" \
  -c "redir! > $work/entries" \
  -c 'for e in getqflist() | if e.valid | echo bufname(e.bufnr) . "|" . e.lnum . "|" . e.col | endif | endfor' \
  -c 'redir END' -c 'qa!' || true
got=$(grep -v '^$' "$work/entries")
expected="$bank/TALVOQ2.1|6|4
$bank/TALVOQ3.1|2|1"
if [[ $got != "$expected" ]]; then
  echo "quickfix entries:"; echo "$got"; echo "expected:"; echo "$expected"; exit 1
fi
echo "quickfix: 2 entries at their files, lines and columns"

# The problem matcher the guide gives VS Code takes every line but the summary.
python3 - "$work/report" "$bank" <<'PY'
import re, sys
pattern = re.compile(r"^(.*):(\d+):(\d+): (error|warning): (.*)$")
lines = open(sys.argv[1]).read().splitlines()
matched = [pattern.match(l) for l in lines[:-1]]
assert all(matched), lines
assert [(m.group(1), m.group(2), m.group(3), m.group(4)) for m in matched] == [
    (sys.argv[2] + "/TALVOQ2.1", "6", "4", "error"),
    (sys.argv[2] + "/TALVOQ3.1", "2", "1", "error")], matched
assert not pattern.match(lines[-1])
print("problem matcher: 2 entries")
PY
