#!/usr/bin/env bash
# Set-up, build and start the game. Arguments are passed to the app (see --help).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target kestrik
exec build/app/kestrik "$@"
