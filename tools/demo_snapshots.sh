#!/bin/bash
# Records the screens of the demonstration measurement in data/sample.keys, with the sub-scan
# box on, in a few settings that change how the box looks: a snapshot every few seconds of
# the scans, then the program's last screen. Two recordings of different builds compare
# with cmp: the box must look the same, pixel for pixel.
#   tools/demo_snapshots.sh BUILD/ionvista OUT-DIR [VARIANT...]
set -eu
program=$(realpath "$1")
out=$2
shift 2
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name, then LINE=VALUE overrides of the settings file (lines counted from 1):
# 11 marker radius and angles, 15 the three delays, 24 sub-scans per point, 33 least
# squares, 34 deviation, 35 cycles, 37 the differential mode.
variants=(
  "default"
  "sub30 24=30"
  "sub2 24=2"
  "kdelay 15=10,-40,5 24=12"
  "radius0 11=0,0,360 24=8"
  "bigmarkers 11=9,30,300 24=6"
  "cycles 24=5 35=3 34=8"
  "lsq 24=9 33=TRUE 34=5"
  "ets 24=7 37=TRUE"
)

snaps=""
for k in $(seq -w 1 60); do snaps+="after 3001 snap p$k "; done

for v in "${variants[@]}"; do
  read -r name overrides <<<"$v"
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  dir="$work/$name"
  mkdir -p "$dir/settings" "$dir/snaps"
  cp "$here/data/sample.ini" "$dir/settings/ionvista.ini"
  for o in $overrides; do
    line=${o%%=*}
    value=${o#*=}
    value=${value//,/ }
    sed -i "${line}s/.*/${value}\r/" "$dir/settings/ionvista.ini"
  done
  sed "s/wait 100000000/$snaps wait 100000000/" "$here/data/sample.keys" >"$dir/keys"
  (cd "$dir" && "$program" --headless --clock virtual --port none --keys "$dir/keys" \
    --settings-dir "$dir/settings" --snap-dir "$dir/snaps" --start "2027-01-01 12:00:00" \
    --printer "$dir/LPT1.PRN" >"$dir/log" 2>&1) || { echo "$name: exit code $?"; tail -3 "$dir/log"; }
  for f in "$dir"/snaps/*.png; do cp "$f" "$out/$name-$(basename "$f")"; done
done
ls "$out" | wc -l
