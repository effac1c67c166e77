#!/usr/bin/env bash
# expect.sh CODE [--file F]... [--fresh DIR]... [--stderr-has T]... [--stderr-lacks T]...
#           [--file-has F T]... -- COMMAND...
# Runs COMMAND and fails unless it exits with CODE, every --file exists and is not empty afterwards
# (--fresh DIR empties DIR first), its stderr holds every --stderr-has text and no --stderr-lacks
# text, and every --file-has file holds its text.
set -u
code=$1; shift
files=(); has=(); lacks=(); file_has=()
while [ "$1" != "--" ]; do
  case "$1" in
    --file) files+=("$2"); shift 2 ;;
    --fresh) rm -rf "$2"; shift 2 ;;
    --stderr-has) has+=("$2"); shift 2 ;;
    --stderr-lacks) lacks+=("$2"); shift 2 ;;
    --file-has) file_has+=("$2" "$3"); shift 3 ;;
    *) echo "expect.sh: bad argument $1"; exit 1 ;;
  esac
done
shift
for f in "${files[@]}"; do rm -f "$f"; done
err=$(mktemp)
trap 'rm -f "$err"' EXIT
"$@" 2>"$err"
got=$?
cat "$err" >&2
if [ "$got" -ne "$code" ]; then
  echo "expect.sh: exit code $got, expected $code: $*"
  exit 1
fi
for f in "${files[@]}"; do
  if [ ! -s "$f" ]; then echo "expect.sh: $f missing or empty"; exit 1; fi
done
for t in "${has[@]}"; do
  if ! grep -qF -- "$t" "$err"; then echo "expect.sh: stderr lacks '$t'"; exit 1; fi
done
for t in "${lacks[@]}"; do
  if grep -qF -- "$t" "$err"; then echo "expect.sh: stderr holds '$t'"; exit 1; fi
done
for ((i = 0; i < ${#file_has[@]}; i += 2)); do
  if ! grep -qF -- "${file_has[i+1]}" "${file_has[i]}"; then
    echo "expect.sh: ${file_has[i]} lacks '${file_has[i+1]}'"; exit 1
  fi
done
exit 0
