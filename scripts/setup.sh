#!/usr/bin/env bash
# Installs every Debian package that the builds, the tests and the tools need. Idempotent: it asks
# apt only for what is missing, and refreshes the package lists only then.
set -euo pipefail

packages=(
  build-essential cmake git python3
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang clang-format-16 libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 xvfb x11-utils
  nlohmann-json3-dev rapidjson-dev libcli11-dev libtinyobjloader-dev libstb-dev
  binutils file
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
