#!/usr/bin/env bash
# Set-up, build, run the whole suite; then the tests again under ASan+UBSan (without the window
# test and the app's long scripted battles, which the in-process battle tests cover there).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIK_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKESTRIK_WERROR=ON -DKESTRIK_SANITIZE=ON \
  -DKESTRIK_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs" -LE 'window|long')
echo "test.sh: all passed"
