#!/bin/bash
# Runs every benchmark program in DIR (bench_*) and prints its results. Fails when one fails:
# a non-zero exit, or a benchmark that reports an error, after which Google Benchmark still
# exits 0. Without a display the benchmarks get a virtual X server for their windows.
set -u

dir=${1:-}
if [ -z "$dir" ] || [ ! -d "$dir" ]; then
  echo "bench: usage: $0 DIR-OF-BENCHMARKS (got '${dir}')"
  exit 1
fi
# shellcheck source=../tests/support/xvfb.sh
. "$(dirname "$0")/../tests/support/xvfb.sh"
work=$(mktemp -d)
xvfb_pid=

cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  if ! command -v Xvfb >/dev/null; then
    echo "bench: there is no display and Xvfb is missing (apt-get install xvfb)"
    exit 1
  fi
  start_xvfb "$work" || exit 1
  # Nobody listens on a machine without a display.
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  echo "bench: no display, so the benchmarks run on a virtual X server ($DISPLAY)"
fi

failed=()
ran=0
for program in "$dir"/bench_*; do
  [[ -f $program && -x $program ]] || continue
  name=$(basename "$program")
  results="$work/$name.json"
  echo "== $name"
  ran=$((ran + 1))
  "$program" --benchmark_out="$results" --benchmark_out_format=json
  code=$?
  if [ "$code" -ne 0 ]; then
    failed+=("$name ended with exit code $code")
  elif [ ! -s "$results" ]; then
    failed+=("$name wrote no results")
  elif grep -q '"error_occurred": true' "$results"; then
    failed+=("$name reported an error (ERROR OCCURRED above)")
  fi
done
[ "$ran" -gt 0 ] || failed+=("no benchmark programs in $dir")
if [ ${#failed[@]} -gt 0 ]; then
  printf 'bench: %s\n' "${failed[@]}"
  exit 1
fi
