#!/usr/bin/env bash
# tablecheck.sh TABLECHECK CONTENT_DIR: on a copy of the survival game's tables, a doubtful but
# playable table is reported as a warning with exit 0, a broken one as an error with exit 1.
set -u
tc=$1
src=$2/tables/kestrik
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "tablecheck.sh: $*"; exit 1; }

cp "$src"/*.csv "$dir"/
out=$("$tc" "$dir"); rc=$?
[ "$rc" -eq 0 ] || fail "shipped tables: exit $rc: $out"

# Text line 5 of enemy2.csv gains a seventh field: read, and dropped.
perl -0777 -pi -e 's/^((?:[^\n]*\r\n){4}[^\r]*)\r\n/$1,a note\r\n/' "$dir/enemy2.csv"
out=$("$tc" "$dir"); rc=$?
echo "$out"
[ "$rc" -eq 0 ] || fail "a dropped field: exit $rc, expected 0"
echo "$out" | grep -q '^warning: enemy2.csv:5:7: ' || fail "a dropped field: no warning at enemy2.csv:5:7"

# Its hit points become a word: the enemy cannot be read.
perl -0777 -pi -e 's/^((?:[^\n]*\r\n){4}[^,]*),[^,]*/$1,many/' "$dir/enemy2.csv"
out=$("$tc" "$dir"); rc=$?
echo "$out"
[ "$rc" -eq 1 ] || fail "a word for a number: exit $rc, expected 1"
echo "$out" | grep -q '^enemy2.csv:5:2: expected an integer' || fail "a word for a number: no error at enemy2.csv:5:2"

# The balance runs' tables beside them, in a content directory: shipped, they pass.
root=$(mktemp -d)
trap 'rm -rf "$dir" "$root"' EXIT
mkdir -p "$root/tables/kestrik"
cp "$src"/*.csv "$root/tables/kestrik/"
cp "$2/tables/gear_tiers.csv" "$2/tables/bot_weights.csv" "$root/tables/"
out=$("$tc" "$root"); rc=$?
[ "$rc" -eq 0 ] || fail "shipped balance tables: exit $rc: $out"

# The strong tier's defence goes negative, the starter tier is renamed, a weight names no skill.
perl -pi -e 's/^(strong,[^,]*,[^,]*),[^,]*/$1,-5/; s/^starter,/beginner,/' "$root/tables/gear_tiers.csv"
perl -pi -e 's/^8,/80,/' "$root/tables/bot_weights.csv"
out=$("$tc" "$root"); rc=$?
echo "$out"
[ "$rc" -eq 1 ] || fail "broken balance tables: exit $rc, expected 1"
echo "$out" | grep -q '^gear_tiers.csv:5:4: a forge total cannot be negative' || fail "no error at gear_tiers.csv:5:4"
echo "$out" | grep -q "^gear_tiers.csv: no 'starter' tier" || fail "no error for the missing starter tier"
echo "$out" | grep -q '^bot_weights.csv:11:1: no skill 80' || fail "no error at bot_weights.csv:11:1"
exit 0
