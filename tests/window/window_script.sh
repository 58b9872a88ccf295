# The start that the scripts driving the real window share (sourced with the script's own
# arguments, after it sets script_name and script_tools): checks the program's path ($1,
# then in $bin) and the tools, makes the scratch directory $work, and on exit stops the
# program ($prog_pid) and the X server and removes the directory. fail MESSAGE ends the
# script, showing the program's standard error.
bin=${1:-}
if [ -z "$bin" ] || [ ! -x "$bin" ]; then
  echo "$script_name: usage: $0 PATH-TO-ionvista (got '${bin}')"
  exit 1
fi
bin=$(readlink -f "$bin")
for tool in $script_tools; do
  if ! command -v "$tool" >/dev/null; then
    echo "$script_name: $tool is missing (make deps installs it)"
    exit 1
  fi
done

# shellcheck source=../support/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"
work=$(mktemp -d)
xvfb_pid=
prog_pid=

cleanup() {
  for pid in $prog_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "$script_name: $*"
  if [ -s "$work/stderr" ]; then
    echo "ionvista's standard error:"
    cat "$work/stderr"
  fi
  exit 1
}
