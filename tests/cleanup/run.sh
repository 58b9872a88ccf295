#!/bin/bash
# Runs the given test suites and benchmark programs with TMPDIR set to a new empty directory,
# and fails when one of them fails or leaves anything in that directory.
# Usage: run.sh PROGRAM [--OPTION...] [PROGRAM [--OPTION...]]...
set -u

if [ $# -eq 0 ] || [[ $1 == --* ]]; then
  echo "cleanup test: usage: $0 PROGRAM [--OPTION...]..."
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

check() {
  local name code left
  name=$(basename "$1")
  rm -rf "$work/tmp" && mkdir "$work/tmp"
  TMPDIR="$work/tmp" "$@" >"$work/output" 2>&1
  code=$?
  if [ "$code" -ne 0 ]; then
    echo "cleanup test: $name ended with exit code $code; the end of its output:"
    tail -n 30 "$work/output"
    status=1
  fi
  left=$(cd "$work/tmp" && find . -mindepth 1 | sort)
  if [ -n "$left" ]; then
    echo "cleanup test: $name left in its temporary directory:"
    echo "$left" | head -n 20
    status=1
  fi
  [ "$code" -eq 0 ] && [ -z "$left" ] && echo "cleanup test: $name left the temporary directory empty"
}

program=()
for arg in "$@"; do
  if [[ $arg != --* ]] && [ ${#program[@]} -gt 0 ]; then
    check "${program[@]}"
    program=()
  fi
  program+=("$arg")
done
check "${program[@]}"
exit $status
