#!/usr/bin/env bash
# Set-up, build, run the whole suite but the long runs (label `long`: the store kill stress, the
# sanitized battle soak, the app's long scripted battles); then the tests again under ASan+UBSan
# (without the window test); then each fuzz target for a few seconds.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
jobs=$(nproc)
# The three builds below take about 4 GB; say so up front rather than fail at a link.
free_kb=$(df -Pk . | awk 'NR == 2 { print $4 }')
if [ "${free_kb:-0}" -lt $((5 * 1024 * 1024)) ]; then
  echo "test.sh: warning: only $((free_kb / 1024)) MB free here; the builds need about 4 GB" >&2
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIK_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs" -LE long)

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKESTRIK_WERROR=ON -DKESTRIK_SANITIZE=ON \
  -DKESTRIK_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs" -LE 'window|long')
# Fuzz stage: each libFuzzer target a few seconds on its seeds (clang only; skipped without it).
probe=$(mktemp -d)
if command -v clang++ >/dev/null &&
    echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
      clang++ -x c++ -fsanitize=fuzzer,address,undefined - -o "$probe/probe" 2>/dev/null; then
  cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIK_WERROR=ON \
    -DKESTRIK_FUZZ=ON -DKESTRIK_SDL=OFF -DKESTRIK_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs" --target fuzzers
  (cd build-fuzz && ctest --output-on-failure -j "$jobs" -L fuzz)
else
  echo "test.sh: no clang++ with libFuzzer; fuzz stage skipped"
fi
rm -rf "$probe"
echo "test.sh: all passed"
