#!/usr/bin/env bash
# Installs what building and testing need on a fresh Debian 12 machine, then builds.
# Usage: scripts/setup.sh [build-dir] [extra cmake args...]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake pkg-config libncurses-dev libsdl2-dev googletest libgtest-dev tmux
          python3 clang clang-format libclang-rt-14-dev vim)
# The classroom tests: a real sshd and balancer, the web terminal and a browser driven over
# the DevTools protocol.
packages+=(openssh-server openssh-client haproxy shellinabox chromium python3-websocket openssl
           procps)
# The record: SQLite's header and library (quiz loads it only for --record).
packages+=(libsqlite3-dev)
# The locale test builds a Latin-1 locale from the locale sources and charmaps.
packages+=(locales)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi

build_dir=${1:-build}
shift || true
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
