#!/usr/bin/env bash
# The Debian package as a user gets it: a Release build for /usr in a scratch folder, packed
# with cpack as biochem-quiz_<version>_<arch>.deb, unpacked into a scratch root, its programs
# run from there on its own sample bank, every package it depends on or recommends a real
# Debian package.
#
#   package_test.sh [BUILD_DIR]   (default: a scratch folder, removed afterwards)
set -u
cd "$(dirname "$0")/.."
source=$PWD
license=$source/LICENSE
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
work=$(mktemp -d "${TMPDIR:-/tmp}/package_test.XXXXXX")
trap 'rm -rf "$work"' EXIT
build=${1:-$work/build}

echo "package: building for /usr in $build"
cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUIZ_TESTS=OFF -DQUIZ_SANITIZE=OFF >"$work/configure.log" 2>&1 || {
  cat "$work/configure.log"
  echo "FAIL: configure"
  exit 1
}
cmake --build "$build" -j"${PACKAGE_JOBS:-4}" >"$work/build.log" 2>&1 || {
  tail -40 "$work/build.log"
  echo "FAIL: build"
  exit 1
}
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
if ! (cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
deb=$work/out/biochem-quiz_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || {
  ls "$work/out"
  echo "FAIL: no $(basename "$deb")"
  exit 1
}

root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
for f in usr/bin/quiz usr/bin/shuffle usr/bin/bankcheck usr/share/man/man6/quiz.6 \
  usr/share/man/man6/shuffle.6 usr/share/man/man1/bankcheck.1 \
  usr/share/doc/biochem-quiz/bank-format.md usr/share/biochem_quiz/bank/TALVO.LST; do
  [[ -s $root/$f ]] || fail "the package lacks /$f"
done
cmp -s "$license" "$root/usr/share/doc/biochem-quiz/copyright" ||
  fail "the copyright file is not the licence"
# The classroom's sshd drop-in names the wrapper where the package puts it.
grep -q "ForceCommand exec /usr/libexec/biochem_quiz/quiz-session$" \
  "$root/usr/share/biochem_quiz/deploy/ssh/quiz-classroom.conf" ||
  fail "the sshd drop-in does not name /usr/libexec/biochem_quiz/quiz-session"
[[ -x $root/usr/libexec/biochem_quiz/quiz-session ]] || fail "no login wrapper"
echo "package: $(basename "$deb"), $(dpkg-deb -f "$deb" Installed-Size) KiB installed"
dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's/^\./  /' 

# Run from the scratch root, the programs find the files beside them there.
help=$("$root/usr/bin/quiz" --help) || fail "quiz --help: status $?"
grep -qxF "Sample bank: $root/usr/share/biochem_quiz/bank" <<<"$help" ||
  fail "quiz --help does not name the unpacked sample bank: $help"
grep -qxF "Authors' guide: $root/usr/share/doc/biochem-quiz/bank-format.md" <<<"$help" ||
  fail "quiz --help does not name the unpacked guide: $help"
report=$("$root/usr/bin/bankcheck" "$root/usr/share/biochem_quiz/bank")
code=$?
[[ $code == 0 && $report == "0 errors, 0 warnings in $root/usr/share/biochem_quiz/bank" ]] ||
  fail "bankcheck of the installed sample bank: status $code: $report"

# Every name in Depends and Recommends is a package of this Debian.
for field in Depends Recommends; do
  list=$(dpkg-deb -f "$deb" "$field")
  [[ -n $list ]] || fail "no $field"
  for name in $(tr ',|' '\n\n' <<<"$list" | sed 's/(.*)//; s/ //g; s/:.*//'); do
    if ! dpkg-query -W "$name" >/dev/null 2>&1 && ! apt-cache show "$name" >/dev/null 2>&1; then
      fail "$field names $name, which is no Debian package here"
    fi
  done
done
grep -q "libtinfo\|libncurses" <<<"$(dpkg-deb -f "$deb" Depends)" ||
  fail "Depends lacks the ncurses libraries: $(dpkg-deb -f "$deb" Depends)"
grep -q "libsdl2" <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "Recommends lacks SDL2"

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
