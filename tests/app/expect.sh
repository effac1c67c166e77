#!/usr/bin/env bash
# expect.sh CODE [--file F]... -- COMMAND...: runs COMMAND, fails unless it exits with CODE and
# every named file exists (--fresh DIR empties DIR first) and is not empty afterwards.
set -u
code=$1; shift
files=()
while [ "$1" != "--" ]; do
  if [ "$1" = "--file" ]; then files+=("$2"); shift 2;
  elif [ "$1" = "--fresh" ]; then rm -rf "$2"; shift 2; else echo "expect.sh: bad argument $1"; exit 1; fi
done
shift
for f in "${files[@]}"; do rm -f "$f"; done
"$@"
got=$?
if [ "$got" -ne "$code" ]; then
  echo "expect.sh: exit code $got, expected $code: $*"
  exit 1
fi
for f in "${files[@]}"; do
  if [ ! -s "$f" ]; then echo "expect.sh: $f missing or empty"; exit 1; fi
done
exit 0
