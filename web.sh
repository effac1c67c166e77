#!/usr/bin/env bash
# The app in a browser tab. Installs what is missing, builds SDL for the web once (a cache under
# build-web/deps), builds the page into build-web/app and serves it:
#   ./web.sh                 build and serve on http://127.0.0.1:8080/ (PORT=... to change)
#   ./web.sh --build         build only
#   ./web.sh --test          build, then the browser test (ctest label web, in build-web/test)
#   ./web.sh --bench         build, then print the page's figures (load, frame times, size)
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
build=$root/build-web
mode=${1:-serve}
jobs=${JOBS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}

scripts/setup.sh
packages=(emscripten chromium python3-fonttools dpkg-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "web.sh: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  { $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" ||
    { $SUDO apt-get update -q && $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"; }; } \
    >/tmp/kestrik-web-setup.log 2>&1 || { echo "web.sh: apt-get failed, see /tmp/kestrik-web-setup.log" >&2; exit 1; }
fi

# Debian's emscripten wants a writable cache of its system libraries and node's modules.
export EM_CACHE=$build/em-cache EM_FROZEN_CACHE= NODE_PATH=/usr/share/nodejs
mkdir -p "$EM_CACHE"
JOBS=$jobs web/deps.sh "$build"
emcmake cmake -S web -B "$build/app" -DCMAKE_BUILD_TYPE=Release -DKESTRIK_EM_CACHE="$EM_CACHE" -DKESTRIK_WEB_DEPS="$build/deps/prefix" >/dev/null
cmake --build "$build/app" -j "$jobs"
page=$build/app
size=$(cd "$page" && cat index.html kestrik.js kestrik.wasm kestrik.data | gzip -9 | wc -c)
echo "web.sh: page built in $page ($(( size / 1024 )) KiB gzip-compressed)"

case "$mode" in
  --build) ;;
  --test|--bench)
    cmake -S web/test -B "$build/test" -DKESTRIK_WEB_PAGE="$page" >/dev/null
    if [ "$mode" = --test ]; then
      (cd "$build/test" && ctest --output-on-failure -L web)
    else
      node --experimental-websocket web/test/drive.mjs --page "$page" --bench
    fi
    ;;
  serve|--serve)
    port=${PORT:-8080}
    echo "web.sh: serving on http://127.0.0.1:$port/ (Ctrl-C stops)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$page"
    ;;
  *) echo "usage: ./web.sh [--build|--test|--bench]" >&2; exit 2 ;;
esac
