#!/usr/bin/env bash
# Installs what building (and, unless --programs, testing) needs on a fresh Debian 12 machine,
# then builds.
# Usage: scripts/setup.sh [--programs] [build-dir] [extra cmake args...]
#   --programs  only the packages the programs need, and only quiz, shuffle and bankcheck built
#               (what scripts/run.sh uses); otherwise everything, tests included
set -euo pipefail
cd "$(dirname "$0")/.."

programs_only=false
if [[ ${1:-} == --programs ]]; then
  programs_only=true
  shift
fi

# Building and running the programs. SDL2 and SQLite: headers at build time, the libraries
# loaded at run time.
packages=(build-essential cmake pkg-config libncurses-dev libsdl2-dev libsqlite3-dev)
if ! $programs_only; then
  # The tests, the fuzz targets and the format check.
  packages+=(googletest libgtest-dev tmux python3 clang clang-format libclang-rt-14-dev vim)
  # The classroom tests: a real sshd and balancer, the web terminal and a browser driven over
  # the DevTools protocol.
  packages+=(openssh-server openssh-client haproxy shellinabox chromium python3-websocket openssl
             procps)
  # The locale test builds a Latin-1 locale from the locale sources and charmaps.
  packages+=(locales)
  # The static checks of .clang-tidy (scripts/tidy.sh).
  packages+=(clang-tidy)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  echo "setup: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y \
    -q "${missing[@]}"
fi

build_dir=${1:-build}
shift || true
if $programs_only; then
  echo "setup: building quiz, shuffle and bankcheck in $build_dir"
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$build_dir" -j"$(nproc)" --target quiz shuffle bankcheck
else
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZ_TESTS=ON "$@" >/dev/null
  cmake --build "$build_dir" -j"$(nproc)"
fi
