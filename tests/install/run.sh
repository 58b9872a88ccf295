#!/bin/bash
# Installs the build into a throw-away DESTDIR and runs the installed program there with an
# empty HOME: the first start makes the settings directory with its three files from the
# staged data and shows a tip of the shipped file; the next start offers the settings file; a
# home that does not exist is not made.
set -u

build=${1:-}
if [ -z "$build" ] || [ ! -f "$build/cmake_install.cmake" ]; then
  echo "install test: usage: $0 BUILD-DIR (got '${build}')"
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "install test: $*"
  exit 1
}

stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$work/install.log")"
for f in bin/ionvista bin/ionvista-escp2png share/ionvista/tipofday.ini share/ionvista/sample.mas \
  share/ionvista/sample.dat share/man/man1/ionvista.1.gz share/applications/ionvista.desktop \
  share/icons/hicolor/scalable/apps/ionvista.svg; do
  [ -s "$stage/usr/$f" ] || fail "the install lacks /usr/$f"
done
bin=$stage/usr/bin/ionvista
data=$stage/usr/share/ionvista
# A tip of this staging only: the program must take the data beside itself.
printf 'Staged %s\r\n' "$$" >>"$data/tipofday.ini"
grep -c $'\r$' "$data/sample.dat" | grep -qx 701 || fail "sample.dat does not hold 701 CR LF lines"

keys='Right Enter Enter snap menu Left Enter' # the board: No; the notice; QUIT
# Runs the installed program from a directory of its own; $1 names the run, the rest are options.
run() {
  local name=$1
  shift
  mkdir -p "$work/$name/snap" "$work/$name/cwd"
  (cd "$work/$name/cwd" && env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --headless --keys - \
    --port none --start "2026-12-30 10:00:00" --snap-dir "$work/$name/snap" "$@") \
    <<<"$run_keys" >"$work/$name/stdout" 2>"$work/$name/stderr"
  echo $?
}

run_keys=$keys
home=$work/home
mkdir "$home"
code=$(HOME=$home run first)
[ "$code" = 0 ] || fail "the first start ended with $code: $(cat "$work/first/stderr")"
settings=$home/.config/ionvista
[ "$(ls -A "$settings" | tr '\n' ' ')" = "ionvista.ini sample.mas tipofday.ini " ] ||
  fail "the settings directory holds: $(ls -A "$settings" 2>&1 | tr '\n' ' ')"
cmp -s "$settings/tipofday.ini" "$data/tipofday.ini" || fail "tipofday.ini is not the staged one"
cmp -s "$settings/sample.mas" "$data/sample.mas" || fail "sample.mas is not the staged one"
[ "$(grep -c $'\r$' "$settings/ionvista.ini")" = 38 ] || fail "ionvista.ini has no 38 CR LF lines"
[ "$(cat "$work/first/stderr")" = "ionvista: first start: made the settings directory $settings with tipofday.ini sample.mas ionvista.ini" ] ||
  fail "the first start said: $(cat "$work/first/stderr")"

# The same screen as with only the shipped tip file in a settings directory, and another
# without it: the strip shows a tip from that file.
mkdir -p "$work/tips" "$work/none"
cp "$data/tipofday.ini" "$work/tips/"
[ "$(run tipfile --settings-dir "$work/tips")" = 0 ] || fail "the run with the tip file failed"
[ "$(run notips --settings-dir "$work/none")" = 0 ] || fail "the run without tips failed"
cmp -s "$work/first/snap/menu.png" "$work/tipfile/snap/menu.png" ||
  fail "the first start's screen is not the one the shipped tips give"
cmp -s "$work/first/snap/menu.png" "$work/notips/snap/menu.png" &&
  fail "the first start's screen shows no tip of the shipped file"

# The next start asks whether to load the settings file: Yes, then the same keys.
run_keys="Enter $keys"
code=$(HOME=$home run second)
[ "$code" = 0 ] || fail "the second start ended with $code: $(cat "$work/second/stderr")"
[ -s "$work/second/stderr" ] && fail "the second start said: $(cat "$work/second/stderr")"
# A service user's home that does not exist is not made: one line, and the program goes on.
run_keys=$keys
code=$(HOME=$work/nonexistent/x run nohome)
[ "$code" = 0 ] || fail "the start without a home ended with $code: $(cat "$work/nohome/stderr")"
[ -e "$work/nonexistent" ] && fail "the start made the missing home $work/nonexistent/x"
[ "$(cat "$work/nohome/stderr")" = "ionvista: cannot create the settings directory $work/nonexistent/x/.config/ionvista (its home directory does not exist); going on without settings" ] ||
  fail "the start without a home said: $(cat "$work/nohome/stderr")"
echo "install test: the staged program made $settings and offered its settings the next time"
