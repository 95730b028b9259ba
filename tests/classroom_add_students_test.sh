#!/usr/bin/env bash
# add-students with a class list on standard input: a line's words are names, never patterns,
# so a "*" in the list is refused as a name instead of becoming the names of the files here.
# Makes a group and may make accounts: needs root (a skip is a failure under CI=true).
set -u
deploy=$1

skip() {
  if [[ ${CI:-} == true ]]; then
    echo "FAIL (CI=true, so no skip): $*"
    exit 1
  fi
  echo "$*: skipped"
  exit 77
}
[[ $(id -u) == 0 ]] || skip "not root, so no accounts can be made"
command -v useradd >/dev/null 2>&1 || skip "useradd is missing"

work=$(mktemp -d)
group=qz$$g
# A file whose name would pass as a student's name if the "*" were expanded.
probe=qz$$probe
touch "$work/$probe"
cleanup() {
  getent passwd "$probe" >/dev/null && userdel --remove "$probe" >/dev/null 2>&1
  getent group "$group" >/dev/null && groupdel "$group"
  rm -rf "$work"
}
trap cleanup EXIT

status=0
out=$(cd "$work" && printf '*\n' | "$deploy/ssh/add-students" --group "$group" --no-password - 2>&1)
rc=$?
if getent passwd "$probe" >/dev/null; then
  echo "FAIL: the \"*\" became the account $probe"
  status=1
fi
if [[ $rc != 1 || $out != *"*: names are lower-case letters, digits, _ and -"* ]]; then
  echo "FAIL: exit $rc, said: $out"
  status=1
fi
[[ $status == 0 ]] && echo "PASS"
exit $status
