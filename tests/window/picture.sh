#!/bin/bash
# The picture in a window of any size, on a virtual X server of 1920 x 1080 without a window
# manager: the window is resized, maximised (sized to the screen, which is what a maximise
# comes to without a window manager) and put to full screen and back with F11, and each time
# the screen's picture must be the centred 4:3 rectangle, of palette colours only at a whole
# multiple and filtered otherwise. F11 never reaches the program: the question on the screen
# beeps at every key it does not know, and no tone may come.
set -u

script_name="picture test"
script_tools="Xvfb xdotool import convert"
# shellcheck source=window_script.sh
. "$(dirname "$0")/window_script.sh" "$@"

start_xvfb "$work" 1920x1080x24 >"$work/xvfb.why" || fail "$(cat "$work/xvfb.why")"
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

mkdir "$work/run"
(cd "$work/run" &&
  exec "$bin" --settings-dir "$work/settings" --port none --log "$work/log" --scale 1) \
  >"$work/stdout" 2>"$work/stderr" &
prog_pid=$!

wid=
for _ in $(seq 20); do
  wid=$(timeout 1 xdotool search --sync --name '^IonVista$' 2>/dev/null | head -n1)
  [ -n "$wid" ] && break
  kill -0 "$prog_pid" 2>/dev/null || fail "ionvista ended before its window appeared"
done
[ -n "$wid" ] || fail "no IonVista window appeared within 20 s"
xdotool windowfocus --sync "$wid" 2>/dev/null || fail "cannot focus the IonVista window"

# The part of an image that is not black, as "W H X Y", then its number of colours. The black
# border makes the trim take black, whatever the image's corners hold.
not_black() {
  local w h x y k
  read -r w h x y k < <(convert "$1" -bordercolor black -border 1 -trim \
    -format '%w %h %X %Y %k' info: 2>/dev/null | tr -d +)
  [ -n "${k:-}" ] && echo "$w $h $((x - 1)) $((y - 1)) $k"
}

# The program's own picture of its screen (PrintScreen), whose part that is not black each
# picture in the window must show: where the program paints black depends on its screen.
xdotool key --window "$wid" Print
for _ in $(seq 50); do
  shots=("$work"/run/ionvista-*.png)
  [ -s "${shots[0]}" ] && break
  sleep 0.2
done
[ -s "${shots[0]}" ] || fail "PrintScreen saved no picture of the screen"
read -r fw fh fx fy _ < <(not_black "${shots[0]}")
[ -n "${fy:-}" ] || fail "the picture of the screen cannot be read"

# expect_picture WHAT X Y W H sharp|filtered: the picture at X,Y of W x H on the screen. The
# program redraws when it answers the desktop, so the screen is looked at again for up to
# 10 s. Filtered edges may reach a pixel or two further than the picture's own.
expect_picture() {
  local what=$1 x=$2 y=$3 w=$4 h=$5 kind=$6 slack=0 seen=
  [ "$kind" = filtered ] && slack=2
  local want=($((x + fx * w / 640)) $((y + fy * h / 480)) $((fw * w / 640)) $((fh * h / 480)))
  local ok=
  for _ in $(seq 50); do
    kill -0 "$prog_pid" 2>/dev/null || fail "ionvista ended before $what"
    import -window root "$work/shot.png" 2>/dev/null || fail "import cannot read the screen"
    read -r sw sh sx sy colours < <(not_black "$work/shot.png")
    seen="${sw}x${sh}+${sx}+${sy}"
    ok=yes
    for d in $((sx - want[0])) $((sy - want[1])) $((sx + sw - want[0] - want[2])) \
      $((sy + sh - want[1] - want[3])); do
      [ "${d#-}" -le "$slack" ] || ok=
    done
    [ -n "$ok" ] && break
    sleep 0.2
  done
  [ -n "$ok" ] ||
    fail "$what: the picture shows at $seen, not at ${want[2]}x${want[3]}+${want[0]}+${want[1]}"
  if [ "$kind" = sharp ]; then
    [ "$colours" -le 16 ] || fail "$what: $colours colours, more than the palette's 16"
  else
    [ "$colours" -gt 16 ] || fail "$what: only $colours colours, so nothing was filtered"
  fi
}

# size_window X Y W H
size_window() {
  xdotool windowmove --sync "$wid" "$1" "$2" windowsize --sync "$wid" "$3" "$4" ||
    fail "xdotool cannot move the window to $1,$2 and size it $3 x $4"
}

eval "$(xdotool getwindowgeometry --shell "$wid")"
{ [ "$WIDTH" = 640 ] && [ "$HEIGHT" = 480 ]; } || fail "--scale 1 gave a window of $WIDTH x $HEIGHT"
expect_picture "at --scale 1" "$X" "$Y" 640 480 sharp

size_window 100 50 1000 900
expect_picture "in a window of 1000 x 900" 100 125 1000 750 filtered
size_window 100 50 1280 960
expect_picture "in a window of 1280 x 960" 100 50 1280 960 sharp
size_window 0 0 1920 1080
expect_picture "maximised" 240 0 1440 1080 filtered

size_window 300 200 800 600
expect_picture "in a window of 800 x 600" 300 200 800 600 filtered
xdotool key --window "$wid" F11
expect_picture "after F11" 240 0 1440 1080 filtered
xdotool key --window "$wid" F11
expect_picture "after F11 again" 300 200 800 600 filtered

# The program has answered every key before the screen changed back.
grep -q ' tone ' "$work/log" && fail "F11 reached the program, which beeped"
echo "picture test: the picture filled each window, centred at 4:3"
