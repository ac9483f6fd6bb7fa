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
#   splash_esc, keyboard, modal, help, wheel, clipboard: one feature each, as the comment
#            above each case's function says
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

# ---- the cases that follow one feature each (one run each, chosen by CASE)

# toplevels: how many windows of the program the compositor shows now (a hidden window's
# toplevel is destroyed, and made again when it shows)
toplevels() {
  echo $(( $(grep -c '\.get_toplevel(' "$XT_WORK/err.log" || true) -
           $(grep -c 'xdg_toplevel@[0-9]*\.destroy()' "$XT_WORK/err.log" || true) ))
}
# wait_toplevels COUNT WHAT: polls until the program shows that many windows (up to 40 s:
# an instrumented build on a busy machine takes seconds to map a window)
wait_toplevels() {
  for _ in $(seq 1 400); do
    [[ $(toplevels) -eq $1 ]] && return 0
    sleep 0.1
  done
  park; shot failed
  fail "$2: $(toplevels) windows shown, expected $1"
}
same() { same_picture "$XT_WORK/$1.png" "$XT_WORK/$2.png"; }
# settled NAME: the compositor's output once it has stopped changing, the pointer parked
settled() {
  park
  settled_shot "$XT_WORK/$1.png" "${OUT_W}x${OUT_H}+0+0"
}
# changed_box BEFORE AFTER ["X,Y X2,Y2"]: sets NW NH NX NY to the box of what changed from shot
# BEFORE to shot AFTER, the main window's title bar (it turns inactive) and the rectangle
# given (another title bar) left out
changed_box() {
  local masks=(-fill black -draw "rectangle $TX,$TY $((TX + TW - 1)),$((TY + TH - 1))")
  [[ -n ${3:-} ]] && masks+=(-draw "rectangle $3")
  read -r NW NH NX NY < <("$CONVERT" \( "$XT_WORK/$1.png" "${masks[@]}" \) \( "$XT_WORK/$2.png" "${masks[@]}" \) \
      -compose difference -composite -threshold 0 -trim -format '%w %h %X %Y\n' info:- | tr -d '+')
}
# free_point X Y ...: sets PX PY to the first point given outside the box of changed_box
free_point() {
  while (( $# >= 2 )); do
    if (( $1 < NX - 2 || $1 > NX + NW + 1 || $2 < NY - 2 || $2 > NY + NH + 1 )); then
      PX=$1 PY=$2
      return 0
    fi
    shift 2
  done
  return 1
}
# main_free_point: a point of the main window's own background (beside its controls) that
# the window of changed_box does not cover
main_free_point() {
  free_point $((GX + 5)) $((TY + TH + 8))  $((GX + GW - 6)) $((TY + TH + 8)) \
             $((GX + 5)) $((GY + GH - 5))  $((GX + GW - 6)) $((GY + GH - 5)) ||
    fail "another window covers all of the main window"
}
# main_after_splash KEY: the key closes the splash; the main window shows and is active
main_after_splash() {
  xdotool key "$1"
  title_bar "the main window after $1 on the splash"
  frame
}
end_with_alt_f4() {
  xdotool key alt+F4
  wait_exit "$app_pid" "Alt+F4"
  app_pid=
  [[ $XT_RC -eq 0 ]] || fail "Alt+F4: the program ended with $XT_RC"
}

# splash_esc: Esc closes the splash long before its ten seconds
case_splash_esc() {
  local started=$SECONDS
  main_after_splash Escape
  (( SECONDS - started < 6 )) || fail "Esc did not close the splash: it closed by its timer"
  end_with_alt_f4
}

# keyboard: a run by the keyboard alone; after each choice or cancel in a picker the keyboard
# is on the button that opened it (Space opens the same picker again), and Tab goes on from
# there in the order of the controls
case_keyboard() {
  main_after_splash Return
  settled start
  local step
  # the type button has the keyboard in a fresh main window; each row: keys, then what shows
  for step in "space:2" "Escape:1" "space:2" "Down Return:1:type" "space:2" "Up Return:1:start" \
              "shift+Tab space:2" "Escape:1" "space:2" "Down Return:1:unit" "space:2" "Escape:1"; do
    IFS=: read -r keys count check <<<"$step"
    # shellcheck disable=SC2086
    xdotool key $keys
    wait_toplevels "$count" "after $keys"
    title_bar "the main window after $keys"
    case $check in
    type)   settled now
            [[ $(crop_of start 8 100 240 12) != $(crop_of now 8 100 240 12) ]] ||
              fail "Space on the type button after a cancelled picker did not open the type picker" ;;
    start)  settled now
            [[ $(crop_of start 8 100 240 12) == $(crop_of now 8 100 240 12) ]] ||
              fail "Space on the type button after a choice did not open the type picker" ;;
    unit)   settled unit
            [[ $(crop_of start 8 100 240 12) == $(crop_of unit 8 100 240 12) ]] ||
              fail "the picker Shift+Tab and Space opened changed the type, not a unit"
            [[ $(crop_of start 8 20 240 70) != $(crop_of unit 8 20 240 70) ]] ||
              fail "the unit picker changed nothing" ;;
    esac
  done
  # from the unit button, Tab reaches the type button and then the source field
  xdotool key Tab Tab End BackSpace BackSpace BackSpace BackSpace BackSpace
  xdotool type 7
  settled typed
  [[ $(crop_of unit 8 78 120 8) != $(crop_of typed 8 78 120 8) ]] ||
    fail "Tab twice after the unit picker did not reach the source field"
  end_with_alt_f4
}

# modal: a click on the main window while a picker waits leaves the picker with the
# keyboard (Esc closes it); Shift+Esc closes a picker too
case_modal() {
  main_after_splash Return
  settled main
  xdotool mousemove "$(du_x 128)" "$(du_y 106)" click 1
  wait_toplevels 2 "the picker"
  settled picker
  changed_box main picker
  main_free_point
  xdotool mousemove "$PX" "$PY" click 1
  sleep 0.5
  [[ $(toplevels) -eq 2 ]] || fail "a click on the main window closed the picker"
  xdotool key Escape
  wait_toplevels 1 "Esc after a click on the main window"
  title_bar "the main window after the picker"
  xdotool mousemove "$(du_x 128)" "$(du_y 106)" click 1
  wait_toplevels 2 "the picker again"
  xdotool key shift+Escape
  wait_toplevels 1 "Shift+Esc in the picker"
  title_bar "the main window after Shift+Esc"
  end_with_alt_f4
}

# help: the help window hidden (Esc) or closed (Alt+F4) while a picker waits hands the
# keyboard to the picker. Minimised, the compositor leaves the keyboard with no window at
# all (no client may take it back): a click on the main window then gives it to the picker.
case_help() {
  main_after_splash Return
  local key tries
  for key in Escape alt+F4 minimise; do
    settled main
    xdotool key F1
    wait_toplevels 2 "the help window ($key)"
    settled help
    changed_box main help
    local HX=$NX HY=$NY HW=$NW HH=$NH
    # the main window in front, and Space on its type button opens the picker
    main_free_point
    xdotool mousemove "$PX" "$PY" click 1
    title_bar "the main window clicked ($key)"
    for tries in 1 2 3 4 5 6; do
      xdotool key space
      wait_toplevels 3 "the picker over the help window ($key)"
      settled picker
      changed_box help picker "$HX,$HY $((HX + HW - 1)),$((HY + TH + 4))"
      free_point $((HX + HW / 2)) $((HY + HH / 2))  $((HX + 12)) $((HY + HH - 12)) \
                 $((HX + HW - 30)) $((HY + HH - 12))  $((HX + 12)) $((HY + TH + 50)) \
                 $((HX + HW - 30)) $((HY + TH + 50)) && break
      # the compositor put the picker over the help text: again, somewhere else
      xdotool key Escape
      wait_toplevels 2 "the picker closed to open again ($key)"
      (( tries < 6 )) || fail "the picker always covers the help window's text"
    done
    xdotool mousemove "$PX" "$PY" click 1       # the help window in front
    sleep 0.5
    if [[ $key == minimise ]]; then
      # by its system menu; the compositor then gives the keyboard to nobody until a click
      # on one of the program's windows
      xdotool key alt+space
      wait_toplevels 4 "the help window's system menu"
      xdotool key n
      wait_toplevels 3 "Minimize in the help window's system menu"
      local gone=
      for _ in $(seq 1 50); do
        settled now
        [[ $(pixel_at "$XT_WORK/now.png" "$PX" "$PY") != $(pixel_at "$XT_WORK/picker.png" "$PX" "$PY") ]] && { gone=1; break; }
        sleep 0.1
      done
      [[ -n $gone ]] || fail "the compositor did not minimise the help window"
      main_free_point
      xdotool mousemove "$PX" "$PY" click 1
      sleep 0.5
      xdotool key Escape
      wait_toplevels 2 "Esc after the help window was minimised and the main window clicked"
      title_bar "the main window after the picker ($key)"
      continue
    fi
    xdotool key "$key"
    wait_toplevels 2 "$key in the help window while a picker waits"
    xdotool key Escape
    wait_toplevels 1 "Esc after the help window went ($key)"
    title_bar "the main window after the picker ($key)"
  done
  end_with_alt_f4
}

# wheel: one notch scrolls the picker's list three rows (its selected row moves by three row
# heights), back again the other way; Shift with the wheel and a tilt scroll it sideways; one
# notch scrolls the help text as three Down keys do
case_wheel() {
  main_after_splash Return
  settled main
  xdotool key space
  wait_toplevels 2 "the picker"
  settled p0
  changed_box main p0
  local cx=$((NX + NW / 2)) cy=$((NY + NH / 2)) bw bh bx by0 by row
  # the selected row (the main window is inactive) and, by Up and Down, a row's height
  read -r bw bh bx by0 <<<"$(bbox p0 "$ACTIVE")"
  [[ -n $by0 ]] || fail "the picker shows no selected row"
  xdotool key Up
  settled up
  read -r bw bh bx by <<<"$(bbox up "$ACTIVE")"
  row=$((by0 - by))
  xdotool key Down
  settled p0
  (( row > 5 )) || fail "Up in the picker moved the selected row from $by0 to $by"
  wheel_at() { xdotool mousemove "$cx" "$cy" "$@"; settled "$NOW"; }
  NOW=p1 wheel_at click 5
  read -r bw bh bx by <<<"$(bbox p1 "$ACTIVE")"
  [[ $by -eq $((by0 - 3 * row)) ]] ||
    fail "one notch moved the selected row from $by0 to $by, expected three rows of $row up"
  NOW=p2 wheel_at click 4
  same p0 p2 || fail "a notch up did not scroll the list back"
  NOW=p3 wheel_at keydown shift click 5 keyup shift
  read -r bw bh bx by <<<"$(bbox p3 "$ACTIVE")"
  [[ $by -eq $by0 ]] || fail "Shift with the wheel scrolled the list up or down"
  same p0 p3 && fail "Shift with the wheel did not scroll the list sideways"
  NOW=p4 wheel_at click 6
  same p0 p4 || fail "a tilt to the left did not scroll back"
  xdotool key Escape
  wait_toplevels 1 "the picker closed"
  title_bar "the main window after the picker"
  settled main
  xdotool key F1
  wait_toplevels 2 "the help window"
  settled h0
  changed_box main h0
  cx=$((NX + NW / 2)) cy=$((NY + NH / 2))
  NOW=h1 wheel_at click 5
  same h0 h1 && fail "the wheel did not scroll the help text"
  NOW=h2 wheel_at click 4
  same h0 h2 || fail "a notch up did not scroll the help text back"
  xdotool key Down Down Down
  settled h3
  same h1 h3 || fail "one notch did not scroll the help text as three Down keys do"
  xdotool key Escape
  wait_toplevels 1 "the help window hidden"
  end_with_alt_f4
}

# wl_paste TEXT WHAT [--primary]: polls another client's paste until it gives the text
wl_paste() {
  local got=
  for _ in $(seq 1 20); do
    got=$(WAYLAND_DISPLAY=$socket timeout 10 wl-paste -n ${3:-} 2>/dev/null || true)
    [[ $got == "$1" ]] && return 0
    sleep 0.3
  done
  fail "$2: another client pastes '$got', expected '$1'"
}
# source_text KEYS...: clicks the source field, presses the keys there, and copies all of
# the field's text to the clipboard
source_keys() {
  xdotool mousemove "$(du_x 68)" "$(du_y 82)" click 1
  sleep 0.3
  xdotool key "$@"
}

# clipboard: text copied in the program is pasted by another Wayland client and the other
# way round; PRIMARY so too where the compositor offers it, else within the program
case_clipboard() {
  command -v wl-copy >/dev/null 2>&1 || fail "wl-clipboard is not installed (scripts/deps.sh test installs it)"
  main_after_splash Return
  source_keys End BackSpace BackSpace BackSpace BackSpace BackSpace
  xdotool type 42.5
  xdotool key shift+Home ctrl+c
  wl_paste 42.5 "Ctrl+C in the source field"
  # wl-copy stays behind as the owner until the program takes the clipboard back (or the
  # compositor ends)
  printf 7.25 | WAYLAND_DISPLAY=$socket timeout 10 wl-copy
  wl_paste 7.25 "another client's copy"
  source_keys End shift+Home ctrl+v
  sleep 0.3
  xdotool key shift+Home ctrl+c
  wl_paste 7.25 "Ctrl+V of another client's copy"
  # PRIMARY: the selection made by Shift+Home, pasted by a middle click at the field's end.
  # A compositor with the primary-selection protocol carries it between clients too; one
  # without it (Weston 10) leaves it to the program.
  source_keys End shift+Home
  if grep -q '"zwp_primary_selection_device_manager_v1"' "$XT_WORK/err.log"; then
    wl_paste 7.25 "a selection in the source field" --primary
    printf 3.5 | WAYLAND_DISPLAY=$socket timeout 10 wl-copy --primary
    wl_paste 3.5 "another client's selection" --primary
    source_keys End BackSpace BackSpace BackSpace BackSpace
    xdotool mousemove "$(du_x 124)" "$(du_y 82)" click 2
    sleep 0.3
    xdotool key shift+Home ctrl+c
    wl_paste 3.5 "a middle click in the field: another client's selection"
  else
    xdotool mousemove "$(du_x 124)" "$(du_y 82)" click 2
    sleep 0.3
    xdotool key shift+Home ctrl+c
    wl_paste 7.257.25 "a middle click in the field"
  fi
  # the other client's windows took the keyboard; a click gives it back
  source_keys End
  end_with_alt_f4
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

if declare -F "case_$CASE" >/dev/null; then
  "case_$CASE"
  check_sanitizers "$XT_WORK/err.log"
  echo "PASS"
  exit 0
fi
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
