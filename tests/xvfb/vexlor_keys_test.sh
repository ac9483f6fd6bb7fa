#!/usr/bin/env bash
# The converter used from the keyboard and the wheel on a real X display, with a window
# manager (openbox) or without one, one case per run:
#   splash     the splash is the program's first window and takes the keyboard as a newly
#              started program's first window does, also when another program had it; Enter
#              closes it, and so does Esc, long before its ten seconds
#   launched   started by a launcher that gives a start-up notification id: the splash carries
#              the id and the launch time for the window manager, takes the keyboard, and the
#              launcher is told that the start is complete
#   modal      a click on the main window while a picker waits gives the picker the keyboard:
#              Esc closes it, and Shift+Esc closes the next one
#   minimised  the help window minimised while a picker waits: the next keys reach the picker
#   wheel      the wheel scrolls the picker's list under the pointer (three rows a notch,
#              back again the other way), Shift with the wheel and a tilt scroll it sideways,
#              and the wheel scrolls the help text
# Usage (under run-xvfb.sh): vexlor_keys_test.sh CASE wm|nowm VEXLOR RUN_DIR
set -euo pipefail
CASE=$1
DESKTOP=$2
VEXLOR=$3
RUN_DIR=$4
source "$(dirname "$0")/xvfblib.sh"
[[ -f "$RUN_DIR/Vexlor.Dta" ]] || fail "no Vexlor.Dta in $RUN_DIR"

xt_begin wm_pid other_pid xev_pid
if [[ $DESKTOP == wm ]]; then
  start_wm
fi

# wait_focus WINDOW WHAT: polls until the display's keyboard focus is in the window
wait_focus() {
  for _ in $(seq 1 50); do
    [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]] && return 0
    sleep 0.1
  done
  fail "$2: the keyboard is in $(xdotool getwindowfocus), not in $1"
}

# main_window: waits for the main window (the splash closed) alone; sets MAIN and its geometry
main_window() {
  wait_main
  wait_shown 1 "the main window alone"
}

# open_picker [SHOWN]: clicks the quantity type button, waits for SHOWN windows (2 unless
# told); sets PICKER to the newest
open_picker() {
  local before
  before=$(xdotool search --onlyvisible --pid "$app_pid")
  xdotool mousemove "$(du_x 128)" "$(du_y 106)" click 1
  wait_shown "${1:-2}" "the quantity type picker"
  PICKER=$(xdotool search --onlyvisible --pid "$app_pid" | grep -vxF "$before" | head -n 1)
}

# another_program: a window of another program with the keyboard
another_program() {
  other_program +700+600
  if [[ $DESKTOP == wm ]]; then
    xdotool windowactivate --sync "$OTHER"
  else
    xdotool windowfocus --sync "$OTHER"
  fi
}

# shot_of WINDOW FILE: the window's picture as it is on the screen, once it stops changing
shot_of() {
  geometry "$1"
  settled_shot "$2" "${GW}x${GH}+$GX+$GY"
}

case "$CASE" in
splash)
  for key in Return Escape; do
    another_program
    start_vexlor "$RUN_DIR"
    started=$SECONDS
    wait_focus "$SPLASH" "the splash ($key)"
    xdotool key "$key"
    main_window
    (( SECONDS - started < 6 )) || fail "$key did not close the splash: it closed by its timer"
    wait_focus "$MAIN" "the main window after the splash ($key)"
    xdotool key alt+F4
    wait_exit "$app_pid" "the end after Alt+F4"
    app_pid=
    kill "$other_pid"
    other_pid=
  done
  ;;
launched)
  xev -root -event property >"$XT_WORK/xev.log" 2>&1 &
  xev_pid=$!
  sleep 0.5
  start_vexlor "$RUN_DIR" DESKTOP_STARTUP_ID='menu/vexlor-42_TIME5000'
  xprop -id "$SPLASH" _NET_STARTUP_ID | grep -qx '_NET_STARTUP_ID(UTF8_STRING) = "menu/vexlor-42_TIME5000"' ||
    fail "the splash's start-up id: $(xprop -id "$SPLASH" _NET_STARTUP_ID)"
  xprop -id "$SPLASH" _NET_WM_USER_TIME | grep -qx '_NET_WM_USER_TIME(CARDINAL) = 5000' ||
    fail "the splash's launch time: $(xprop -id "$SPLASH" _NET_WM_USER_TIME)"
  for _ in $(seq 1 50); do grep -q '_NET_STARTUP_INFO_BEGIN' "$XT_WORK/xev.log" && break; sleep 0.1; done
  grep -B1 '_NET_STARTUP_INFO_BEGIN' "$XT_WORK/xev.log" | grep -q "window $(printf '0x%x' "$SPLASH")," ||
    fail "the launcher was not told that the start is complete: $(cat "$XT_WORK/xev.log")"
  wait_focus "$SPLASH" "the launched splash"
  xdotool key Return
  main_window
  ;;
modal)
  start_vexlor "$RUN_DIR"
  xdotool key Return
  main_window
  open_picker
  xdotool mousemove $((GX + 20)) $((GY + GH - 20)) click 1     # the main window's sample line
  wait_focus "$PICKER" "the picker after a click on the main window"
  xdotool key Escape
  wait_shown 1 "Esc after a click on the main window closed the picker"
  open_picker
  xdotool key shift+Escape
  wait_shown 1 "Shift+Esc closed the picker"
  ;;
minimised)
  start_vexlor "$RUN_DIR"
  xdotool key Return
  main_window
  xdotool key F1
  wait_shown 2 "the help window"
  HELP=$(xdotool search --onlyvisible --pid "$app_pid" | grep -vx "$MAIN" | head -n 1)
  # the click that gives the main window the keyboard back also presses its type button
  open_picker 3
  geometry "$HELP"
  xdotool mousemove $((GX + GW / 2)) $((GY + GH / 2)) click 1   # the help window in front
  wait_focus "$HELP" "the help window clicked"
  xdotool mousemove $((GX + GW - 10)) $((GY + 10)) click 1       # its minimise button
  for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name 'Help$' >/dev/null 2>&1 || break
    sleep 0.1
  done
  # the keys reach the picker. Without a window manager the display's keyboard may be in the
  # minimised window's icon, the program's own, which hands them on. Openbox minimises a
  # window together with the window it belongs to and that one's other windows: the whole
  # program goes, and the keys reach the picker once the main window is brought back.
  if [[ $DESKTOP == wm ]]; then
    if xprop -id "$MAIN" WM_STATE | grep -q 'window state: Iconic'; then
      xdotool windowactivate "$MAIN"
    fi
    wait_focus "$PICKER" "the picker after the help window was minimised"
  fi
  xdotool key Escape
  wait_id_gone "$PICKER" "Esc to the picker after the help window was minimised"
  [[ $DESKTOP == wm ]] && wait_focus "$MAIN" "the main window after the picker"
  ;;
wheel)
  start_vexlor "$RUN_DIR"
  xdotool key Return
  main_window
  open_picker
  shot_of "$PICKER" "$XT_WORK/start.png"
  geometry "$PICKER"
  xdotool mousemove $((GX + GW / 2)) $((GY + GH / 2))
  wheel() { xdotool "$@"; sleep 0.2; shot_of "$PICKER" "$XT_WORK/now.png"; }
  wheel click 5
  same_picture "$XT_WORK/start.png" "$XT_WORK/now.png" && fail "the wheel did not scroll the list down"
  cp "$XT_WORK/now.png" "$XT_WORK/down.png"
  wheel click 4
  same_picture "$XT_WORK/start.png" "$XT_WORK/now.png" || fail "the wheel up did not scroll the list back"
  wheel keydown shift click 5 keyup shift
  same_picture "$XT_WORK/start.png" "$XT_WORK/now.png" && fail "Shift with the wheel did not scroll sideways"
  same_picture "$XT_WORK/down.png" "$XT_WORK/now.png" && fail "Shift with the wheel scrolled down, not sideways"
  cp "$XT_WORK/now.png" "$XT_WORK/right.png"
  wheel click 6
  same_picture "$XT_WORK/start.png" "$XT_WORK/now.png" || fail "a tilt to the left did not scroll back"
  wheel click 7
  same_picture "$XT_WORK/right.png" "$XT_WORK/now.png" || fail "a tilt to the right did not scroll as Shift with the wheel"
  xdotool key Escape
  wait_shown 1 "the picker closed"
  xdotool key F1
  wait_shown 2 "the help window"
  HELP=$(xdotool search --onlyvisible --pid "$app_pid" | grep -vx "$MAIN" | head -n 1)
  shot_of "$HELP" "$XT_WORK/help.png"
  geometry "$HELP"
  xdotool mousemove $((GX + GW / 2)) $((GY + GH / 2)) click 5
  sleep 0.2
  shot_of "$HELP" "$XT_WORK/helpdown.png"
  same_picture "$XT_WORK/help.png" "$XT_WORK/helpdown.png" && fail "the wheel did not scroll the help text"
  xdotool click 4
  sleep 0.2
  shot_of "$HELP" "$XT_WORK/helpup.png"
  same_picture "$XT_WORK/help.png" "$XT_WORK/helpup.png" || fail "the wheel up did not scroll the help text back"
  ;;
*)
  fail "unknown case '$CASE'"
  ;;
esac
check_sanitizers "$XT_WORK/err.log"
echo "vexlor from the keyboard, $CASE ($DESKTOP): passed"
