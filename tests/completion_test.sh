#!/usr/bin/env bash
# Runs zelman's bash completion in a real bash: the script is loaded, each
# command line set in COMP_WORDS and COMP_CWORD, the function called, and
# COMPREPLY compared, in a directory with a manual and in one without.
#   completion_test.sh COMPLETION_SCRIPT DIRECTORY_OF_ZELMAN_CHECK
set -uo pipefail
PATH="$2:$PATH"
# shellcheck source=/dev/null
source "$1"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/manual" "$work/none"
frame=****************************************
for heading in "OPEN CLOSE * Files" "open Reopen * Again" "PRINT * Printing" "A&B * And"; do
  printf '%s\n* %s\n%s\nBody.\n' "$frame" "$heading" "$frame"
done >"$work/manual/zelman.txt"

failures=0
# expect WANTED WORD...: completes the last WORD of the command line; WANTED
# holds the replies one a line.
expect() {
  local want=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=(stale)
  local err
  err=$(_zelman 2>&1 >/dev/null)
  _zelman 2>/dev/null
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}")
  [ ${#COMPREPLY[@]} -eq 0 ] && got=""
  if [ "$got" != "$want" ] || [ -n "$err" ]; then
    echo "completing '${COMP_WORDS[*]}' in $PWD: got [$got] want [$want] stderr [$err]" >&2
    failures=$((failures + 1))
  fi
}

cd "$work/manual" || exit 1
expect $'A\\&B\nCLOSE\nOPEN\nPRINT\nReopen' zelman ''
# Every keyword that holds the typed text, wherever it stands in it, the
# rest in the case of the last letter typed.
expect $'open\nreopen' zelman op
expect $'OPEN\nREOPEN' zelman OP
expect $'Open\nreOpen' zelman Op
expect $'oPEN\nREoPEN' zelman oP
expect $'open\nreopen' zelman pen
expect 'close' zelman lose
expect 'reopen' zelman pr re
expect 'print' zelman open pr
expect 'A\&B' zelman '&'
expect 'a\&b' zelman a
expect 'A\&b' zelman 'A&b'
expect '' zelman x
expect '' zelman opn

cd "$work/none" || exit 1
# zelman-check finds a manual here only where this machine keeps one under
# its root.
if zelman-check --list >/dev/null 2>&1; then
  echo "completion: this machine has a manual under its root; no run without a manual"
else
  expect '' zelman ''
  expect '' zelman op
fi

[ "$failures" -eq 0 ] && echo "completion: all replies as expected"
exit $((failures != 0))
