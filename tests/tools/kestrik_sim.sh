#!/usr/bin/env bash
# kestrik_sim.sh SIM: a seed replays the same CSV line, whatever the job count; two shards
# concatenated summarise as one run does; bad options exit with 2 and say what is wrong.
set -u
sim=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "kestrik_sim.sh: $*"; exit 1; }

"$sim" --maps 0 --weapons 0,1 --gear starter --seeds 3-4 --jobs 1 --csv "$tmp/one.csv" 2>/dev/null || fail "run 1"
"$sim" --maps 0 --weapons 0,1 --gear starter --seeds 3-4 --jobs 4 --csv "$tmp/two.csv" 2>/dev/null || fail "run 2"
[ "$(wc -l < "$tmp/one.csv")" -eq 5 ] || fail "want a header and 4 lines: $(cat "$tmp/one.csv")"
cmp -s "$tmp/one.csv" "$tmp/two.csv" || fail "the same grid gave other lines: $(diff "$tmp/one.csv" "$tmp/two.csv")"
grep -q '^0,1,starter,greedy,4,' "$tmp/one.csv" || fail "grid order: $(cat "$tmp/one.csv")"
# Each skill's minutes add up to its total, one minute for each started minute of the battle's
# clock, and the damage is spread over them (not all in the minute the battle ended in).
why=$(awk -F, 'NR > 1 {
  n = int($7 / 60) + 1
  for (s = 0; s < 9; ++s) {
    k = split($(20 + s), m, "|"); sum = 0
    for (i = 1; i <= k; ++i) { sum += m[i]; if (m[i] > 0 && i < k) early = 1 }
    if (sum != $(11 + s)) { print "line " NR " skill " s ": minutes add to " sum ", not " $(11 + s); exit }
    if (k != n && k != int(($7 - 0.01) / 60) + 1) { print "line " NR " skill " s ": " k " minutes in " $7 " s"; exit }
  }
} END { if (!early) print "no damage before the last minute in any battle" }' "$tmp/one.csv")
[ -z "$why" ] || fail "per-minute damage: $why"

"$sim" --maps 0 --weapons 0,1 --gear starter --seeds 3-4 --shard 0/2 --csv "$tmp/s0.csv" 2>/dev/null || fail "shard 0"
"$sim" --maps 0 --weapons 0,1 --gear starter --seeds 3-4 --shard 1/2 --csv "$tmp/s1.csv" 2>/dev/null || fail "shard 1"
[ "$(sort "$tmp/s0.csv" "$tmp/s1.csv" | grep -v '^map' )" = "$(sort "$tmp/one.csv" | grep -v '^map')" ] ||
  fail "the shards' lines are not the whole grid's"
"$sim" --summarize "$tmp/one.csv" > "$tmp/sum_one.txt" || fail "summarize one"
cat "$tmp/s0.csv" "$tmp/s1.csv" > "$tmp/cat.csv"
"$sim" --summarize "$tmp/cat.csv" > "$tmp/sum_cat.txt" || fail "summarize shards"
cmp -s "$tmp/sum_one.txt" "$tmp/sum_cat.txt" || fail "summaries differ: $(diff "$tmp/sum_one.txt" "$tmp/sum_cat.txt")"
grep -q 'battles 4' "$tmp/sum_one.txt" || fail "summary: $(cat "$tmp/sum_one.txt")"
# The busiest skill's share of the median won battle, from the totals.
want=$(awk -F, 'NR > 1 && $6 == "win" { t = 0; top = 0; for (s = 11; s <= 19; ++s) { t += $s; if ($s > top) top = $s }
  if (t > 0) print top / t }' "$tmp/one.csv" | sort -g |
  awk '{ v[++n] = $1 } END { if (!n) print "-"; else printf "%.1f %%", 100 * (n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2) }')
[ -n "$want" ] || fail "no top skill share from the lines"
grep -q -- " $want\$" "$tmp/sum_one.txt" || fail "top skill share: want $want in $(cat "$tmp/sum_one.txt")"

bad() {
  local want=$1; shift
  "$sim" "$@" > /dev/null 2> "$tmp/err"
  local got=$?
  [ "$got" -eq 2 ] || fail "exit $got for $*"
  grep -qF -- "$want" "$tmp/err" || fail "'$*' says $(cat "$tmp/err"), not '$want'"
}
bad "--maps takes 0 to 2" --maps 3
bad "runs backwards" --seeds 5-1
bad "no tier 'mighty'" --gear mighty
bad "--shard i/n wants 0 <= i < n" --shard 2/2
bad "--shard wants i/n" --shard x
bad "--weapons wants numbers" --weapons 0,a
bad "not in" --policy best
printf 'map,weapon\n0,0,starter\n' > "$tmp/broken.csv"
bad "line 2 has 3 fields" --summarize "$tmp/broken.csv"
echo "kestrik_sim.sh: ok"
