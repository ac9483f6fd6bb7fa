#!/usr/bin/env bash
# The converter as a citizen of a desktop without a window manager, one case per run:
#   small      on a 400x240 screen the main window's title bar is on the screen
#   altspace   Alt+Space opens the system menu, and it stays open, in 10 of 10 presses
#              made the way a person makes them (Alt held until the menu shows)
#   shiftesc   Shift+Esc opens the system menu too
#   altf4      Alt+F4 hides the help window, and then closes the main window: the program
#              ends with 0
#   minimise   the system menu's Minimize hides the window and shows its icon; a double
#              click on the icon brings the window back
#   scale      with GDK_SCALE=2, and with the desktop's Xft.dpi at 192, the window is twice
#              its size and clicks land on the controls under the pointer
# Usage (under run-xvfb.sh): vexlor_desktop_test.sh CASE VEXLOR RUN_DIR
set -euo pipefail
CASE=$1
VEXLOR=$2
RUN_DIR=$3
source "$(dirname "$0")/xvfblib.sh"
[[ -f "$RUN_DIR/Vexlor.Dta" ]] || fail "no Vexlor.Dta in $RUN_DIR"

xt_begin

# holds_for COUNT WHAT: the program keeps showing that many windows for half a second
holds_for() {
  for _ in $(seq 1 10); do
    [[ $(shown_windows) -eq $1 ]] || fail "$2: $(shown_windows) windows shown, expected $1"
    sleep 0.05
  done
}

# start [ENV=VALUE...]: starts the program, clicks the splash away, waits for the main
# window (MAIN) and its geometry
start() {
  start_vexlor "$RUN_DIR" "$@"
  geometry "$SPLASH"
  xdotool mousemove $((GX + GW / 2)) $((GY + GH / 2)) mousedown 1
  wait_main
  xdotool mouseup 1
  wait_shown 1 "the main window alone"
  geometry "$MAIN"
}

# finish WHAT: the program ends by itself with 0 and clean sanitizers
finish() {
  wait_exit "$app_pid" "$1"
  app_pid=
  check_sanitizers "$XT_WORK/err.log"
  [[ $XT_RC -eq 0 ]] || { cat "$XT_WORK/err.log" >&2; fail "$1: exit code $XT_RC"; }
}

# close_by_menu: the system menu's Close from the keyboard
close_by_menu() {
  xdotool key alt+space
  wait_shown 2 "the system menu for Close"
  xdotool key c
  finish "Close from the system menu"
}

case "$CASE" in
small)
  start
  # the frame is 518 by 258 pixels: too tall for the screen, so its top edge is on it
  (( GY == 0 && GX == 0 )) || fail "the main window is at ($GX, $GY), expected (0, 0)"
  # the system menu button at the frame's top left still opens the menu
  xdotool mousemove $((GX + 13)) $((GY + 13)) click 1
  wait_shown 2 "the system menu on the small screen"
  xdotool key Escape
  wait_shown 1 "Esc closes the system menu"
  close_by_menu
  ;;
altspace)
  start
  for i in $(seq 1 10); do
    # Alt stays down until the menu shows, as a person's finger does
    xdotool keydown alt key space
    wait_shown 2 "Alt+Space press $i"
    xdotool keyup alt
    holds_for 2 "the system menu after Alt+Space press $i"
    xdotool key Escape
    wait_shown 1 "Esc after Alt+Space press $i"
  done
  close_by_menu
  ;;
shiftesc)
  start
  xdotool key shift+Escape
  wait_shown 2 "Shift+Esc"
  holds_for 2 "the system menu after Shift+Esc"
  xdotool key c
  finish "Close from the menu that Shift+Esc opened"
  ;;
altf4)
  start
  # on the help window Alt+F4 hides help, as its system menu's Close does; the program runs on
  xdotool key F1
  timeout 10 xdotool search --sync --onlyvisible --name '^Tarnovelquimbrastone Help$' >/dev/null ||
    fail "F1 did not show help"
  xdotool key alt+F4
  wait_window_gone '^Tarnovelquimbrastone Help$' "Alt+F4 on the help window"
  kill -0 "$app_pid" 2>/dev/null || fail "Alt+F4 on the help window ended the program"
  xdotool key alt+F4
  finish "Alt+F4"
  ;;
minimise)
  # the splash closed with a press: the first double click after it is still one
  start
  xdotool key alt+space
  wait_shown 2 "the system menu for Minimize"
  xdotool key n
  # the main window goes and its icon shows at the screen's lower left
  wait_window_gone '^Tarnovelquimbrastone$' "the main window after Minimize"
  wait_shown 1 "the icon of the minimised window"
  icon=$(xdotool search --onlyvisible --pid "$app_pid" | head -n 1)
  geometry "$icon"
  (( GX == 0 && GY + GH == 768 && GW < 100 )) || fail "the icon is ${GW}x${GH} at ($GX, $GY)"
  wait_pixel $((GX + 2)) $((GY + 2)) '#CCCCCC' "the icon painted"
  xdotool mousemove $((GX + GW / 2)) $((GY + GH / 2)) click --repeat 2 --delay 80 1
  wait_window --onlyvisible --name '^Tarnovelquimbrastone$' >/dev/null ||
    fail "a double click on the icon did not restore the window"
  wait_shown 1 "the restored window alone, the icon gone"
  # again, restored with Enter this time
  xdotool key alt+space
  wait_shown 2 "the system menu for the second Minimize"
  xdotool key n
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name '^Tarnovelquimbrastone$' >/dev/null 2>&1 || break
    sleep 0.05
  done
  xdotool key Return
  wait_window --onlyvisible --name '^Tarnovelquimbrastone$' >/dev/null ||
    fail "Enter on the icon did not restore the window"
  wait_shown 1 "the window restored with Enter"
  close_by_menu
  ;;
scale)
  # the size at scale 1 first, then at 2 from GDK_SCALE and from the desktop's Xft.dpi
  start
  W1=$GW H1=$GH
  close_by_menu
  for how in GDK_SCALE=2 Xft.dpi:192; do
    if [[ $how == GDK_SCALE=* ]]; then
      start "$how"
    else
      xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	192"
      start
    fi
    (( GW == 2 * W1 && GH == 2 * H1 )) || fail "$how: the window is ${GW}x${GH}, expected twice ${W1}x${H1}"
    # the source value field, (8,78) size 120x8 in dialog units, and the Copy button,
    # (110,24) size 20x14: a dialog unit is 2 desktop pixels high, the border 3 pixels
    du_x() { echo $((GX + 2 * 3 + $1 * (GW - 2 * 6) / 256)); }
    du_y() { echo $((GY + GH - 2 * 3 - $1 * 2 * 2)); }
    # on a busy machine the first keys can reach the window before it has the focus, so
    # the whole action is tried again (at most three times) before the result counts
    got=
    for _ in 1 2 3; do
      xdotool mousemove "$(du_x 68)" "$(du_y 82)" click 1
      xdotool key --delay 20 ctrl+a
      xdotool type --delay 20 '2'
      xdotool mousemove "$(du_x 120)" "$(du_y 31)" click 1
      for _ in $(seq 1 30); do
        got=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
        [[ "$got" == 0.555555555555555* ]] && break 2
        sleep 0.1
      done
    done
    [[ "$got" == 0.555555555555555* ]] || fail "$how: Copy after typing 2 gave '$got'"
    close_by_menu
  done
  ;;
*)
  fail "unknown case '$CASE'"
  ;;
esac
echo "vexlor on a desktop without a window manager ($CASE): passed"
