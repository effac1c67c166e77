#!/usr/bin/env bash
# Prints the battle's figures from one build, each with the command that made it:
#   scripts/figures.sh [BUILD_DIR] [RUNS]        (defaults: build, 3)
# the fixed step at 500-4000 enemies (bench/battle), the simulator's real-time factor for a whole
# map 0 battle on one core, the first frame headless and in a window, the busy battle's frame
# times in a window (Xvfb with Mesa's software OpenGL at 540 x 960) and the peak resident memory
# of a headless 4000-enemy battle. Each timed figure runs RUNS times; the lines are as printed.
# Figures move with the machine's load: run it on a quiet machine.
set -euo pipefail
build=${1:-build}
runs=${2:-3}
app=$build/app/kestrik
for f in "$app" "$build/bench/battle" "$build/tools/kestrik-sim"; do
  [ -x "$f" ] || { echo "figures.sh: $f is not built (cmake --build $build)" >&2; exit 2; }
done
command -v xvfb-run >/dev/null || { echo "figures.sh: xvfb-run is missing (apt-get install xvfb)" >&2; exit 2; }
# One core for the single-threaded figures, away from core 0 where interrupts land.
cpu=$(( $(nproc) > 2 ? $(nproc) - 2 : 0 ))
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
show() { echo; echo "    $*"; }
screen=(xvfb-run -a -s "-screen 0 540x960x24")
shown_screen='xvfb-run -a -s "-screen 0 540x960x24"'   # as it is typed

show taskset -c "$cpu" "$build/bench/battle"
taskset -c "$cpu" "$build/bench/battle" | sed 's/^/      /'

show taskset -c "$cpu" "$build/tools/kestrik-sim" --maps 0 --weapons 0 --gear modest --seeds 1 --jobs 1
for _ in $(seq "$runs"); do
  taskset -c "$cpu" "$build/tools/kestrik-sim" --maps 0 --weapons 0 --gear modest --seeds 1 --jobs 1 \
      --csv "$scratch/sim.csv" 2>&1 | grep -E "real-time factor" | sed 's/^/      /'
done

show "$app" --headless --frames 1 --stats
for _ in $(seq "$runs"); do
  "$app" --headless --data-dir "$scratch/first" --frames 1 --stats 2>&1 | grep "first frame" | sed 's/^/      /'
done

show "$shown_screen" "$app" --frames 1 --stats
for _ in $(seq "$runs"); do
  "${screen[@]}" "$app" --data-dir "$scratch/window" --frames 1 --stats 2>&1 | grep "first frame" | sed 's/^/      /'
done

show "$shown_screen" "$app" --battle 0 --bot greedy --crowd 1000 --frames 900 --stats
for _ in $(seq "$runs"); do
  "${screen[@]}" "$app" --data-dir "$scratch/busy" --battle 0 --bot greedy --crowd 1000 --frames 900 --stats 2>&1 |
      grep -E "frames:|fixed steps:" | sed 's/^/      /'
done

show /usr/bin/time -f "peak RSS %M KB" "$app" --headless --battle 0 --bot greedy --crowd 4000 --frames 1800
for _ in $(seq "$runs"); do
  /usr/bin/time -f "peak RSS %M KB" "$app" --headless --data-dir "$scratch/rss" --battle 0 --bot greedy --crowd 4000 \
      --frames 1800 2>&1 | grep "peak RSS" | sed 's/^/      /'
done
