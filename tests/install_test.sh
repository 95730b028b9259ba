#!/usr/bin/env bash
# Installs to two prefixes and to a DESTDIR, each program run from where it was put: --help
# names that install's own sample bank and guide, the quiz started in a folder without a bank
# names that install's sample bank on its closing screen, and the shuffler's error report names
# that install's guide. The build tree's programs, with nothing installed beside them, name
# neither.
#
#   install_test.sh BUILD_DIR path/to/build/tree/quiz
set -u
build=$1
built_quiz=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/terminal_tmux.sh"
tmux_setup

# The hint's screen: the quiz in an empty folder, ended by a key.
check_hint() {
  local quiz=$1 want=$2 what=$3
  rm -rf "$work/empty" && mkdir "$work/empty"
  tmux_start -c "$work/empty" "$quiz"
  wait_text " DATA FILES NOT PRESENT"
  # The hint is wrapped: compare it as one line.
  poll hint_is "$want" || fail "$what: the hint is not: $want"
  keys x
  wait_end
  [[ $(exit_status) == 1 ]] || fail "$what: status $(exit_status), not 1"
  [[ -z $(ls -A "$work/empty") ]] || fail "$what: the quiz wrote into the folder"
}
hint_is() { [[ $(screen | sed -n '4,$p' | tr '\n' ' ' | sed 's/  */ /g; s/^ //; s/ $//') == "$1" ]]; }

# The shuffler's error report on a bank whose one question file is missing: its last line
# points to the guide beside the program, or only to the manual pages when there is none.
check_support_line() {
  local shuffle=$1 want=$2 what=$3
  rm -rf "$work/broken" && mkdir "$work/broken"
  printf '%-60s%-3s%-1s%-60s%-3s%-1s' "" 1 "" "Amino Acids" 1 1 >"$work/broken/TALVO.LST"
  tmux_start -c "$work/broken" "$shuffle"
  wait_text ">ALL FILES CLOSED."
  wait_end
  poll joined_has "$want" || fail "$what: the error report does not end with: $want"
}
# The screen's rows run together, for a line the screen wraps.
joined_has() { screen | tr -d '\n' | grep -qF -- "$1"; }

check_install() {
  local root=$1 what=$2
  local bank=$root/share/biochem_quiz/bank guide=$root/share/doc/biochem-quiz/bank-format.md
  local p
  for p in quiz shuffle bankcheck; do
    local help
    help=$("$root/bin/$p" --help) || fail "$what: $p --help: status $?"
    grep -qxF "Sample bank: $bank" <<<"$help" || fail "$what: $p --help names no $bank: $help"
    grep -qxF "Authors' guide: $guide" <<<"$help" || fail "$what: $p --help names no $guide"
  done
  check_support_line "$root/bin/shuffle" "For help see shuffle(6) and $guide" "$what"
  check_hint "$root/bin/quiz" "The sample bank is installed in $bank; copy it to a folder of your own and start quiz there." "$what"
}

for prefix in "$work/one" "$work/two/deeper"; do
  cmake --install "$build" --prefix "$prefix" >/dev/null || fail "install to $prefix"
  check_install "$prefix" "prefix $prefix"
done
DESTDIR=$work/stage cmake --install "$build" --prefix /usr >/dev/null || fail "install to DESTDIR"
check_install "$work/stage/usr" "DESTDIR"
# A moved install still finds its files.
mv "$work/one" "$work/moved"
check_install "$work/moved" "moved prefix"

help=$("$built_quiz" --help)
grep -qxF "No sample bank is installed beside this program." <<<"$help" ||
  fail "the build tree's quiz --help names a sample bank: $help"
check_support_line "$(dirname "$built_quiz")/../shuffle/shuffle" \
  "For help see shuffle(6) and bankcheck(1)." "build tree"
check_hint "$built_quiz" "Copy a question bank to a folder of your own and start quiz there." "build tree"

finish
