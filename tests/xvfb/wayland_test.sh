#!/usr/bin/env bash
# The converter on a Wayland compositor: Weston, nested in the private X server through its
# X11 backend, with the program given WAYLAND_DISPLAY alone (no DISPLAY, no SDL_VIDEODRIVER).
# One case per run:
#   session  the splash shows and takes Return; the main window shows, takes typed text (the
#            source field and the conversion change), is moved by its title bar through the
#            compositor, opens a picker that the compositor is told belongs to it
#            (xdg_toplevel.set_parent) and closes it with Esc, and ends the program with 0
#            on Alt+F4
#   lost     the compositor ending under the program ends it with 1 and a line of its own
#
# Input reaches Weston as X events on its output window: xdotool's pointer motions, clicks
# and keys (XTEST) once that window has the X keyboard focus (xdotool windowfocus) and the
# pointer has entered it from outside (Weston starts following the pointer at the entry).
# Weston places toplevel windows itself, so the windows are found by their pixels.
# Usage (under run-xvfb.sh): wayland_test.sh CASE VEXLOR RUN_DIR
set -euo pipefail
CASE=$1
VEXLOR=$2
RUN_DIR=$3
source "$(dirname "$0")/xvfblib.sh"
[[ -f "$RUN_DIR/Vexlor.Dta" ]] || fail "no Vexlor.Dta in $RUN_DIR"
command -v weston >/dev/null 2>&1 || fail "weston is not installed (scripts/deps.sh test installs it)"

xt_begin weston_pid

BG='#204060'              # the compositor's background, set below
ACTIVE='#000080'          # an active title bar
OUT_W=800 OUT_H=600       # the compositor's output, at the X screen's top left corner

export XDG_RUNTIME_DIR="$XT_WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cat >"$XT_WORK/weston.ini" <<'EOF'
[core]
idle-time=0
[shell]
panel-position=none
locking=false
background-color=0xff204060
EOF
socket=wl-vexlor-test
weston --backend=x11-backend.so --socket="$socket" --width="$OUT_W" --height="$OUT_H" \
       --config="$XT_WORK/weston.ini" >"$XT_WORK/weston.log" 2>&1 &
weston_pid=$!
output=$(wait_window --class '^Weston Compositor$') || { cat "$XT_WORK/weston.log" >&2; fail "weston did not start"; }
output=$(echo "$output" | head -n 1)
for _ in $(seq 1 100); do
  [[ -S "$XDG_RUNTIME_DIR/$socket" ]] && break
  sleep 0.1
done
[[ -S "$XDG_RUNTIME_DIR/$socket" ]] || fail "weston made no socket"

# Weston draws its own pointer where it last saw the X pointer: it is parked in the output's
# bottom right corner, away from the windows, whenever the screen is read.
enter_output() {
  xdotool mousemove $((OUT_W + 100)) $((OUT_H + 100))
  sleep 0.2
  xdotool mousemove $((OUT_W - 2)) $((OUT_H - 2))
  sleep 0.2
}
park() { xdotool mousemove $((OUT_W - 2)) $((OUT_H - 2)); sleep 0.3; }
shot() { "$IMPORT" -window root -crop "${OUT_W}x${OUT_H}+0+0" +repage "$XT_WORK/$1.png"; }

# bbox SHOT COLOUR: "W H X Y" of the pixels of that colour, empty when there are none
bbox() {
  "$CONVERT" "$XT_WORK/$1.png" -fill black +opaque "$2" -fill white -opaque "$2" -trim \
      -format '%w %h %X %Y' info:- 2>/dev/null | tr -d '+' | awk '$1 > 1 || $2 > 1'
}

# title_bar WHAT: waits for an active title bar; sets TX TY TW TH
title_bar() {
  local b=
  for _ in $(seq 1 50); do
    shot tb
    b=$(bbox tb "$ACTIVE")
    [[ -n $b ]] && break
    sleep 0.2
  done
  [[ -n $b ]] || { cp "$XT_WORK/tb.png" "$XT_WORK/failed.png"; fail "$1: no active title bar"; }
  read -r TW TH TX TY <<<"$b"
}

# frame: the main window's frame around its title bar (GX GY GW GH): where the background
# starts left of the title bar, above it and below it
frame() {
  shot fr
  local y=$((TY + TH / 2)) x=$((TX + TW / 2))
  GX=$("$CONVERT" "$XT_WORK/fr.png" -crop "${TX}x1+0+$y" txt:- |
       awk -v bg="$BG" 'index($0, bg) { split($1, a, ","); last = a[1] } END { print last + 1 }')
  read -r GY bottom < <("$CONVERT" "$XT_WORK/fr.png" -crop "1x$OUT_H+$x+0" txt:- |
    awk -v bg="$BG" -v ty="$TY" 'NR > 1 { split($1, a, "[,:]"); r = a[2]
      if (index($0, bg)) { if (r < ty) top = r + 1; else if (!bot) bot = r } }
      END { print top + 0, bot + 0 }')
  GW=$((2 * (x - GX)))
  GH=$((bottom - GY))
}
crop_of() {   # crop_of SHOT DU_X DU_Y DU_W DU_H: a control's pixels as text
  "$CONVERT" "$XT_WORK/$1.png" -crop "$(($4 * (GW - 6) / 256))x$(($5 * 2))+$(du_x "$2")+$(du_y $(($3 + $5)))" \
      -depth 8 txt:- | md5sum
}

enter_output
xdotool windowfocus --sync "$output" 2>/dev/null || xdotool windowfocus "$output"

launch_vexlor "$RUN_DIR" -u DISPLAY -u SDL_VIDEODRIVER WAYLAND_DISPLAY="$socket" WAYLAND_DEBUG=client \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# the splash: a window shows (more than Weston's pointer), and Return closes it
shown=
for _ in $(seq 1 100); do
  shot splash
  b=$("$CONVERT" "$XT_WORK/splash.png" -fill black -opaque "$BG" -fill white +opaque black -trim \
        -format '%w' info:- 2>/dev/null || true)
  [[ -n $b && $b -gt 100 ]] && { shown=1; break; }
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
[[ -n $shown ]] || { grep -v '^\[' "$XT_WORK/err.log" >&2 || true; fail "no window was shown"; }
grep -q 'wl_surface@[0-9]*\.attach(wl_buffer' "$XT_WORK/err.log" || fail "no picture was attached to a surface"

if [[ $CASE == lost ]]; then
  kill "$weston_pid"
  wait_exit "$app_pid" "the compositor ending"
  app_pid=
  [[ $XT_RC -eq 1 ]] || fail "the compositor ending: the program ended with $XT_RC, expected 1"
  grep -q "the connection to the display was lost" "$XT_WORK/err.log" || fail "the compositor ending: nothing said"
  check_sanitizers "$XT_WORK/err.log"
  echo "PASS"
  exit 0
fi
xdotool key Return
title_bar "the main window after Return on the splash"
frame

# typed text: the source field and the target field both change
park
shot before
xdotool mousemove "$(du_x 68)" "$(du_y 82)" click 1
xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type 42
park
shot typed
[[ $(crop_of before 8 78 120 8) != $(crop_of typed 8 78 120 8) ]] || fail "the source field did not take the typed text"
[[ $(crop_of before 8 40 120 8) != $(crop_of typed 8 40 120 8) ]] || fail "typing did not change the target field"

# moving by the title bar, through the compositor, towards the output's middle so that the
# window stays wholly on it (Weston puts a new window anywhere it fits)
x0=$TX y0=$TY
sx=6 sy=4
(( GX + GW / 2 > OUT_W / 2 )) && sx=-6
(( GY + GH / 2 > OUT_H / 2 )) && sy=-4
xdotool mousemove $((TX + TW / 2)) $((TY + TH / 2)) mousedown 1
for _ in $(seq 1 10); do
  xdotool mousemove_relative -- "$sx" "$sy"
  sleep 0.05
done
xdotool mouseup 1
park
title_bar "the main window after the drag"
[[ $TX -eq $((x0 + 10 * sx)) && $TY -eq $((y0 + 10 * sy)) ]] ||
  fail "the title-bar drag moved the window from $x0,$y0 to $TX,$TY, expected $((x0 + 10 * sx)),$((y0 + 10 * sy))"
frame

# a picker: the quantity type button opens it as a window of its own that the compositor is
# told belongs to the main window, and the main window's title bar turns inactive at both
# ends (a picker is narrower than the title bar, so it cannot cover both); Esc closes it,
# the picker's window goes and the main window is active again
title_ends() {   # "COLOUR COLOUR": the title bar's pixels near its two ends now
  shot ends
  echo "$(pixel_at "$XT_WORK/ends.png" $((TX + 2)) $((TY + 2))) $(pixel_at "$XT_WORK/ends.png" $((TX + TW - 3)) $((TY + 2)))"
}
gone_before=$(grep -c 'xdg_toplevel@[0-9]*\.destroy()' "$XT_WORK/err.log" || true)
xdotool mousemove "$(du_x 128)" "$(du_y 106)" click 1
park
opened=
for _ in $(seq 1 50); do
  read -r left right <<<"$(title_ends)"
  [[ $left != "$ACTIVE" && $right != "$ACTIVE" ]] && { opened=1; break; }
  sleep 0.1
done
[[ -n $opened ]] || { cp "$XT_WORK/ends.png" "$XT_WORK/failed.png"; fail "the picker did not open"; }
grep -q 'xdg_toplevel@[0-9]*\.set_parent(xdg_toplevel@' "$XT_WORK/err.log" ||
  fail "the picker was not made a child of the main window"
xdotool key Escape
closed=
for _ in $(seq 1 50); do
  read -r left right <<<"$(title_ends)"
  gone=$(grep -c 'xdg_toplevel@[0-9]*\.destroy()' "$XT_WORK/err.log" || true)
  [[ $left == "$ACTIVE" && $right == "$ACTIVE" && $gone -gt $gone_before ]] && { closed=1; break; }
  sleep 0.1
done
[[ -n $closed ]] || { cp "$XT_WORK/ends.png" "$XT_WORK/failed.png"; fail "Esc did not close the picker"; }

# Alt+F4 closes the window and ends the program
xdotool key alt+F4
wait_exit "$app_pid" "Alt+F4"
app_pid=
[[ $XT_RC -eq 0 ]] || { grep -v '^\[' "$XT_WORK/err.log" >&2 || true; fail "Alt+F4: the program ended with $XT_RC"; }
check_sanitizers "$XT_WORK/err.log"
echo "PASS"
