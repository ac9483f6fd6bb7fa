#!/usr/bin/env bash
# The converter on a real X server: the splash is clicked away, a value typed into the
# source field converts, Copy puts the target value on the desktop clipboard, and the
# system menu's Close ends the program with exit code 0.
# Usage (under run-xvfb.sh): vexlor_test.sh VEXLOR RUN_DIR
set -euo pipefail
VEXLOR=$1
RUN_DIR=$2
source "$(dirname "$0")/xvfblib.sh"
[[ -f "$RUN_DIR/Vexlor.Dta" ]] || fail "no Vexlor.Dta in $RUN_DIR"

xt_begin


(cd "$RUN_DIR" && exec "$VEXLOR") >"$XT_WORK/out.log" 2>&1 &
app_pid=$!

# the splash: the program's first window
splash=$(wait_window --onlyvisible --pid "$app_pid" | head -n 1) ||
  { cat "$XT_WORK/out.log" >&2; fail "the splash did not appear"; }
geometry "$splash"
# The splash closes on the press, so its release lands on the bare desktop, where SDL does
# not see it: the next click must still reach the main window.
xdotool mousemove $((GX + GW / 2)) $((GY + GH / 2)) mousedown 1

main=$(wait_window --onlyvisible --name '^Tarnovelquimbrastone$' | head -n 1) ||
  { cat "$XT_WORK/out.log" >&2; fail "the main window did not appear"; }
xdotool mouseup 1
geometry "$main"

# Dialog units to screen pixels: the inside of the frame is 256 dialog units wide, a
# character 16 pixels high (2 pixels a vertical unit), the border about 3 pixels; the
# template's y runs up from the inside's lower edge.
du_x() { echo $((GX + 3 + $1 * (GW - 6) / 256)); }
du_y() { echo $((GY + GH - 3 - $1 * 2)); }

# the source value field: (8,78) size 120x8; the Copy button: (110,24) size 20x14
src_x=$(du_x 68) src_y=$(du_y 82)
copy_x=$(du_x 120) copy_y=$(du_y 31)

xdotool mousemove "$src_x" "$src_y" click 1
xdotool key --delay 20 ctrl+a
xdotool type --delay 20 '2'
xdotool mousemove "$copy_x" "$copy_y" click 1
# the shipped start pair converts km/h to m/s
got=
for _ in $(seq 1 50); do
  got=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
  [[ "$got" == 0.555555555555555* ]] && break
  sleep 0.1
done
[[ "$got" == 0.555555555555555* ]] ||
  { "$IMPORT" -window root "$XT_WORK/failed.png" 2>/dev/null || true; fail "Copy after typing 2: clipboard holds '$got'"; }

# the system menu (the button at the frame's top left), then its Close item
xdotool mousemove $((GX + 13)) $((GY + 13)) click 1
for _ in $(seq 1 50); do
  [[ $(xdotool search --onlyvisible --pid "$app_pid" | wc -l) -ge 2 ]] && break
  sleep 0.1
done
xdotool key c
wait_exit "$app_pid" "Close from the system menu"
app_pid=
check_sanitizers "$XT_WORK/out.log"
[[ $XT_RC -eq 0 ]] || { cat "$XT_WORK/out.log" >&2; fail "exit code $XT_RC after Close"; }
echo "vexlor on the X server: passed"
