#!/usr/bin/env bash
# Runs every reader's fuzz target for a number of seconds on its seed corpus (tests/fuzz/NAME/),
# all at once, then on each seed doubled until it is 1 MiB long: a reader that takes more than
# linear time in its input runs past the time-out there.
# New corpus entries go to BUILD/fuzz-corpus/NAME, findings to BUILD/fuzz-findings/NAME-*.
# Fails when a target finds a crash, a sanitizer report, a leak, a time-out or too much memory.
# usage: run.sh BUILD SECONDS
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
seconds=$2
timeout=10      # seconds one input may take
long_timeout=30 # for a 1 MiB input: a linear reader needs a few seconds at most
rss_limit=2048  # MB
# The .dat loader reads in blocks of 64 KiB, and a file of more points than the columns hold
# is longer still; the other readers stop after a few lines or a few thousand.
declare -A max_len=([dat_file]=131072)
default_len=16384
# Seeds left out of the 1 MiB pass: each of their tokens costs a whole screenshot, linear but
# minutes long at that length.
declare -A not_long=([key_script/screenshot.keys]=1)

scratch="$build/fuzz-tmp"
findings="$build/fuzz-findings"
rm -rf "$scratch"
mkdir -p "$scratch" "$findings"
export TMPDIR="$scratch" # the targets' private directories, also after a crash

names=()
for dir in "$here"/*/; do
  name=$(basename "$dir")
  [ -x "$build/fuzz_$name" ] || { echo "fuzz: $build/fuzz_$name is missing" >&2; exit 2; }
  names+=("$name")
done

failed=0
declare -A pid # each target's process while it runs in the background
# A target's failure: its log kept among the findings, and what it found.
report_failure() { # name, log, what
  failed=1
  cp "$2" "$findings/$(basename "$2")"
  echo "fuzz_$1: FAILED $3; log: $findings/$(basename "$2")"
  grep -E '^(SUMMARY|==[0-9]+==ERROR|broken promise)|Test unit written to' "$2" | sed 's/^/  /'
}

for name in "${names[@]}"; do
  mkdir -p "$build/fuzz-corpus/$name"
  "$build/fuzz_$name" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb="$rss_limit" \
    -max_len="${max_len[$name]:-$default_len}" -print_final_stats=1 \
    -artifact_prefix="$findings/$name-" \
    "$build/fuzz-corpus/$name" "$here/$name" >"$scratch/$name.log" 2>&1 &
  pid[$name]=$!
done
for name in "${names[@]}"; do
  wait "${pid[$name]}"
  rc=$?
  log="$scratch/$name.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  if [ "$rc" -ne 0 ] || ! grep -q '^Done ' "$log"; then
    report_failure "$name" "$log" "(exit $rc) after ${runs:-?} executions"
  else
    corpus=$(find "$build/fuzz-corpus/$name" -type f | wc -l)
    echo "fuzz_$name: $runs executions in $seconds s ($((runs / seconds)) per second)," \
      "$corpus inputs in its scratch corpus"
  fi
done

# Every seed doubled until it is at least 1 MiB long; a target's inputs run in one process.
for name in "${names[@]}"; do
  mkdir -p "$scratch/$name.long"
  for seed in "$here/$name"/*; do
    if [ ! -s "$seed" ] || [ -n "${not_long[$name/$(basename "$seed")]:-}" ]; then continue; fi
    long="$scratch/$name.long/$(basename "$seed")"
    cp "$seed" "$long"
    while [ "$(stat -c %s "$long")" -lt 1048576 ]; do
      cat "$long" "$long" >"$long.twice" && mv "$long.twice" "$long"
    done
  done
  "$build/fuzz_$name" -timeout="$long_timeout" -rss_limit_mb="$rss_limit" \
    -artifact_prefix="$findings/$name-long-" "$scratch/$name.long"/* \
    >"$scratch/$name-long.log" 2>&1 &
  pid[$name]=$!
done
for name in "${names[@]}"; do
  wait "${pid[$name]}"
  rc=$?
  log="$scratch/$name-long.log"
  if [ "$rc" -ne 0 ]; then
    report_failure "$name" "$log" "on a seed made 1 MiB long (exit $rc)"
  else
    slowest=$(sed -n 's/^Executed .* in \([0-9]*\) ms$/\1/p' "$log" | sort -n | tail -1)
    echo "fuzz_$name: every seed made 1 MiB long, the slowest in ${slowest:-?} ms"
  fi
done

rm -rf "$scratch"
exit "$failed"
