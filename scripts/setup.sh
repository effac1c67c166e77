#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the app need.
# Quiet and quick when everything is already there.
set -euo pipefail

packages=(
  cmake g++ pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libbox2d-dev
  fontconfig libfontconfig-dev fonts-wqy-microhei
  xvfb xauth
  clang libclang-rt-dev
  python3-matplotlib
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" >/tmp/kestrik-setup.log 2>&1; then
  $SUDO apt-get update -q >>/tmp/kestrik-setup.log 2>&1
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" >>/tmp/kestrik-setup.log 2>&1 || {
    echo "setup: apt-get failed, see /tmp/kestrik-setup.log" >&2
    tail -20 /tmp/kestrik-setup.log >&2
    exit 1
  }
fi
