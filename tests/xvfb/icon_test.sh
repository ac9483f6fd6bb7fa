#!/usr/bin/env bash
# The main window's icon on a real X server: _NET_WM_ICON holds the design at several sizes
# (16, 32, 48 and 64 among them), each clear at its corners and opaque at its centre, so a
# task bar shows the round emblem with no square behind it.
# Usage (under run-xvfb.sh): icon_test.sh VEXLOR RUN_DIR
set -euo pipefail
VEXLOR=$1
RUN_DIR=$2
source "$(dirname "$0")/xvfblib.sh"
command -v xprop >/dev/null || fail "xprop is missing (scripts/deps.sh test installs x11-utils)"

xt_begin

(cd "$RUN_DIR" && exec "$VEXLOR") >"$XT_WORK/out.log" 2>&1 &
app_pid=$!

splash=$(wait_window --onlyvisible --pid "$app_pid" | head -n 1) ||
  { cat "$XT_WORK/out.log" >&2; fail "the splash did not appear"; }
eval "$(xdotool getwindowgeometry --shell "$splash")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
main=$(wait_window --onlyvisible --name '^Tarnovelquimbrastone$' | head -n 1) ||
  { cat "$XT_WORK/out.log" >&2; fail "the main window did not appear"; }

# The property as 32-bit numbers: for each picture its width, its height, then its pixels
# (0xAARRGGBB, rows top first). The icon is set as the window is made, before it is shown.
xprop -id "$main" -notype -f _NET_WM_ICON 32c _NET_WM_ICON >"$XT_WORK/icon.txt"
report=$(awk -F' = ' 'NF > 1 {
    n = split($2, v, ", ")
    i = 1
    while (i + 1 <= n) {
      w = v[i]; h = v[i + 1]; i += 2
      if (w <= 0 || h <= 0 || i + w * h - 1 > n) { print "bad"; exit }
      a0 = int(v[i] / 16777216); a1 = int(v[i + w - 1] / 16777216)
      a2 = int(v[i + w * (h - 1)] / 16777216); a3 = int(v[i + w * h - 1] / 16777216)
      ac = int(v[i + w * int(h / 2) + int(w / 2)] / 16777216)
      printf "%dx%d %s\n", w, h, (a0 + a1 + a2 + a3 == 0 && ac == 255) ? "clear-corners" : "opaque-corners"
      i += w * h
    }
  }' "$XT_WORK/icon.txt")
[[ -n "$report" ]] || fail "the main window has no _NET_WM_ICON: $(head -c 200 "$XT_WORK/icon.txt")"
echo "$report"
if grep -q 'bad\|opaque-corners' <<<"$report"; then
  fail "an icon picture is malformed or has opaque corners"
fi
for side in 16 32 48 64; do
  grep -qx "${side}x${side} clear-corners" <<<"$report" || fail "no ${side} by ${side} picture in _NET_WM_ICON"
done

kill -TERM "$app_pid"
wait_exit "$app_pid" "SIGTERM"
app_pid=
check_sanitizers "$XT_WORK/out.log"
echo "the window icon on the X server: passed"
