#!/bin/bash
# Drives the real window under a virtual X server: answers the board question with Yes,
# dismisses the no-board message, saves the screen with PrintScreen, then goes from the first
# main-menu item left to QUIT and expects exit code 0 and the screenshot, with nothing on
# standard error although no audio device opens.
set -u

script_name="window test"
script_tools="Xvfb xdotool"
# shellcheck source=window_script.sh
. "$(dirname "$0")/window_script.sh" "$@"

start_xvfb "$work" >"$work/xvfb.why" || fail "$(cat "$work/xvfb.why")"
# An audio device that cannot open, on every machine: ALSA then has its say on standard
# error, which the program must keep quiet, and the tones are skipped.
export SDL_AUDIODRIVER=alsa AUDIODEV=ionvista-no-such-device
# D-Bus and the GL driver, which SDL loads and unloads, keep allocations to the end; the
# program's own heap is checked by the headless suites.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# A fresh working directory, so that no settings file is found and no question about it comes.
mkdir "$work/run"
(cd "$work/run" && exec "$bin" --settings-dir "$work/settings" --port none --log "$work/log") \
  >"$work/stdout" 2>"$work/stderr" &
prog_pid=$!

# Ends the test when the program has already ended.
check_running() {
  kill -0 "$prog_pid" 2>/dev/null && return
  wait "$prog_pid"
  local code=$?
  prog_pid=
  fail "ionvista ended (exit code $code) $*"
}

wid=
for _ in $(seq 20); do
  wid=$(timeout 1 xdotool search --sync --name '^IonVista$' 2>/dev/null | head -n1)
  [ -n "$wid" ] && break
  check_running "before its window appeared"
done
[ -n "$wid" ] || fail "no IonVista window appeared within 20 s"
xdotool windowfocus --sync "$wid" 2>/dev/null || fail "cannot focus the IonVista window"

# Gives the program time to reach its next wait for a key, then presses keys.
press() {
  sleep 1.5
  check_running "before '$*' could be pressed"
  xdotool key --delay 150 "$@"
}
press Return      # the board question: Yes
press Return      # no board answers: the message window
press Print       # the screenshot key, which the menu never sees
press Left Return # main menu: from the first item round to QUIT

for _ in $(seq 100); do
  kill -0 "$prog_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$prog_pid" 2>/dev/null && fail "ionvista still runs 10 s after QUIT was chosen"
wait "$prog_pid"
code=$?
prog_pid=
[ "$code" -eq 0 ] || fail "ionvista ended with exit code $code instead of 0"
[ -s "$work/stderr" ] && fail "ionvista wrote to standard error"
grep -Eq '^[0-9]+\.[0-9]{3} audio none$' "$work/log" || fail "the log does not say 'audio none'"
shots=("$work"/run/ionvista-*.png)
[ ${#shots[@]} -eq 1 ] && [ -f "${shots[0]}" ] || fail "PrintScreen saved no single ionvista-*.png"
[[ $(basename "${shots[0]}") =~ ^ionvista-[0-9]{8}-[0-9]{6}\.png$ ]] ||
  fail "the screenshot is named $(basename "${shots[0]}")"
[ "$(head -c 8 "${shots[0]}" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
  fail "the screenshot is no PNG"
echo "window test: QUIT ended ionvista with exit code 0"
