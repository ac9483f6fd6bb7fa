#!/usr/bin/env bash
# Moving the main window by its title bar, one case per run:
#   openbox  with a window manager, which the program lets move the window
#   nowm     without one, where the program moves it itself
# In both the window ends up moved by the pointer's distance, and a click at the new place
# of the quantity type button opens its picker (the program knows where its window is).
# Usage (under run-xvfb.sh): move_test.sh CASE VEXLOR RUN_DIR
set -euo pipefail
CASE=$1
VEXLOR=$2
RUN_DIR=$3
source "$(dirname "$0")/xvfblib.sh"
[[ -f "$RUN_DIR/Vexlor.Dta" ]] || fail "no Vexlor.Dta in $RUN_DIR"
xt_begin wm_pid

case "$CASE" in
openbox)
  start_wm
  ;;
nowm) ;;
*) fail "unknown case '$CASE'" ;;
esac

start_vexlor "$RUN_DIR"
click_splash
wait_main
x0=$GX y0=$GY

# the drag, in steps as a hand makes it
xdotool mousemove $((GX + GW / 2)) $((GY + 8)) mousedown 1
sleep 0.2
for _ in $(seq 1 10); do
  xdotool mousemove_relative -- 8 5
  sleep 0.03
done
sleep 0.2
xdotool mouseup 1
for _ in $(seq 1 50); do
  geometry "$MAIN"
  [[ $GX -eq $((x0 + 80)) && $GY -eq $((y0 + 50)) ]] && break
  sleep 0.1
done
[[ $GX -eq $((x0 + 80)) && $GY -eq $((y0 + 50)) ]] ||
  fail "the title-bar drag moved the window from $x0,$y0 to $GX,$GY, expected $((x0 + 80)),$((y0 + 50))"

# the quantity type button (dialog units 24, 100, 208 by 12) at the window's new place
xdotool mousemove "$(du_x 128)" "$(du_y 106)" click 1
new_window "the picker of a click on the quantity type button at the new place"
picker=$NEW
xdotool key Escape
wait_id_gone "$picker" "the picker after Esc"
kill "$app_pid"
wait_exit "$app_pid" "SIGTERM"
app_pid=
check_sanitizers "$XT_WORK/err.log"
echo "PASS"
