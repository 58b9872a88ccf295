# Starts a virtual X server on a display it picks itself (sourced by the scripts that need a
# window). start_xvfb WORK [SCREEN]: sets xvfb_pid and exports DISPLAY; on failure prints why
# and returns 1. WORK is a scratch directory of the caller's; SCREEN is WxHxDEPTH.
start_xvfb() {
  local work=$1 screen=${2:-1024x768x24}
  # Xvfb writes the number of the display it took to fd 3.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$work/display" ]; then
    echo "Xvfb gave no display within 10 s:"
    cat "$work/xvfb.log"
    return 1
  fi
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
}
