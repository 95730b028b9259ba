#!/usr/bin/env bash
# quizreport --html opened in Debian's headless Chromium: the page needs nothing from outside,
# its bars are in the DOM with the class's scores, and a screenshot is kept for people to look at.
# Usage: quizreport_html_test.sh QUIZREPORT FIXTURE ARTEFACT_DIR
set -euo pipefail
quizreport=$1 fixture=$2 artefacts=$3
browser=$(command -v chromium || command -v chromium-browser || true)
[[ -n $browser ]] || { echo "no chromium: skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/records" "$work/profile" "$artefacts"
mapfile -t records < <("$fixture" "$work/records")
"$quizreport" --html "$work/report.html" "${records[@]}" > "$work/table.txt"

fail() { echo "FAIL: $*"; exit 1; }
page="$work/report.html"
# Self-contained: no script, nothing fetched (the SVG namespace is a name, not a fetch).
! grep -qi '<script' "$page" || fail "the page holds a script"
! grep -Eqi '(src|href)=' "$page" || fail "the page refers to another resource"
! grep -o 'http[s]*://[^"]*' "$page" | grep -v '^http://www.w3.org/2000/svg$' | grep -q . ||
  fail "the page names a network address"

flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync "--user-data-dir=$work/profile"
       --window-size=760,900)
if [[ $(id -u) -eq 0 ]]; then flags+=(--no-sandbox); fi

timeout 120 "$browser" "${flags[@]}" --dump-dom "file://$page" > "$work/dom.html" 2>/dev/null ||
  fail "chromium could not dump the page's DOM"
# Each bar: its student, its score and a width of 4 pixels per point (400 for 100 %).
bars=$(grep -o '<rect class="bar"[^>]*>' "$work/dom.html" |
       sed -E 's/.*width="([0-9]+)".*data-student="([^"]*)" data-score="([0-9]*)".*/\2 \3 \1/')
expected=$'alice 50 200\nbob 50 200\nalice 0 0\nbob 87 348'
[[ $bars == "$expected" ]] || fail "bars in the DOM: got"$'\n'"$bars"$'\nexpected\n'"$expected"
[[ $(grep -c '<section class="topic"' "$work/dom.html") -eq 2 ]] || fail "not one chart per topic"
grep -q '<li data-misses="2">Which enzyme &lt;cuts&gt; DNA &amp; RNA' "$work/dom.html" ||
  fail "the most-missed list lacks the escaped question text"
# Bank text is code page 437: its alpha (byte 224) is the page's own character.
grep -q '<li data-misses="2">Glycine has no chiral α-carbon' "$work/dom.html" ||
  fail "the most-missed list does not show the bank's alpha"

shot="$artefacts/quizreport_html.png"
rm -f "$shot"
timeout 120 "$browser" "${flags[@]}" "--screenshot=$shot" "file://$page" >/dev/null 2>&1 ||
  fail "chromium could not take the screenshot"
[[ $(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
  fail "the screenshot is not a PNG"
echo "screenshot kept in $shot"
