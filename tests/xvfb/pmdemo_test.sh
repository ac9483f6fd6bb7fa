#!/usr/bin/env bash
# The demonstration dialog on a real X server: typing, copying and pasting through the
# desktop clipboard, the owner-drawn button's colours, a list selection, a message box, and
# ending with Esc with exit code 0.
# Usage (under run-xvfb.sh): pmdemo_test.sh PMDEMO
set -euo pipefail
PMDEMO=$1
source "$(dirname "$0")/xvfblib.sh"
[[ -n "${DISPLAY:-}" ]] || fail "DISPLAY is not set (run me through run-xvfb.sh)"

XT_WORK=$(mktemp -d)
demo_pid=
xclip_pid=
cleanup() {
  [[ -n "$xclip_pid" ]] && kill "$xclip_pid" 2>/dev/null || true
  [[ -n "$demo_pid" ]] && kill "$demo_pid" 2>/dev/null || true
  rm -rf "$XT_WORK"
}
trap cleanup EXIT

"$PMDEMO" --layout "$XT_WORK/layout" >"$XT_WORK/out.log" 2>&1 &
demo_pid=$!
win=$(wait_window --onlyvisible --name '^PM Demo$' | head -n 1) ||
  { cat "$XT_WORK/out.log" >&2; fail "the dialog did not appear"; }
[[ -s "$XT_WORK/layout" ]] || fail "no layout written"

# where the controls are: "name x y" lines, screen pixels
declare -A X Y
while read -r name x y _; do X[$name]=$x; Y[$name]=$y; done <"$XT_WORK/layout"

BLUE='#0000FF' GREEN='#00FF00' RED='#FF0000' WHITE='#FFFFFF'

# the owner-drawn button is painted by the dialog
wait_pixel "${X[swatch]}" "${Y[swatch]}" "$BLUE" "owner-drawn button at start"

# typing goes into the entry field; Copy puts the field's text on the desktop clipboard
xdotool mousemove "${X[entry]}" "${Y[entry]}" click 1
xdotool type --delay 20 'Hello 1.5'
xdotool mousemove "${X[copy]}" "${Y[copy]}" click 1
wait_clipboard 'Hello 1.5' "Copy button"

# Ctrl+A, Ctrl+C in the field itself
xdotool mousemove "${X[entry]}" "${Y[entry]}" click 1
xdotool type --delay 20 '7'
xdotool key --delay 20 ctrl+a ctrl+c
wait_clipboard 'Hello 1.57' "Ctrl+C in the entry field"

# the owner-drawn button: red while held down, green once clicked
xdotool mousemove "${X[swatch]}" "${Y[swatch]}" mousedown 1
wait_pixel "${X[swatch]}" "${Y[swatch]}" "$RED" "owner-drawn button held down"
xdotool mouseup 1
wait_pixel "${X[swatch]}" "${Y[swatch]}" "$GREEN" "owner-drawn button after a click"

# a list row becomes selected (its background is no longer white)
rowx=$((X[list] + 25)) rowy=${Y[listrow0]}
[[ $(screen_pixel "$rowx" "$rowy") == "$WHITE" ]] || fail "the first list row is not white before selection"
xdotool mousemove "${X[listrow0]}" "${Y[listrow0]}" click 1
wait_pixel_not "$rowx" "$rowy" "$WHITE" "list row selection"

# the clipboard the other way: another program owns it, Ctrl+V pastes into the field
printf 'Pasted text' | xclip -i -selection clipboard -quiet >/dev/null 2>&1 &
xclip_pid=$!
wait_clipboard 'Pasted text' "xclip owning the clipboard"
xdotool mousemove "${X[entry]}" "${Y[entry]}" click 1
xdotool key --delay 20 ctrl+a ctrl+v
# our copy takes the clipboard back, which ends xclip
xdotool mousemove "${X[copy]}" "${Y[copy]}" click 1
wait_clipboard 'Pasted text' "Ctrl+V then Copy"

# our copy is offered as Latin-1 too: as STRING ('?' for what Latin-1 lacks), and as TEXT,
# which is UTF-8 here since Latin-1 cannot hold the whole text
printf 'Grüße ∙ 5' | xclip -i -selection clipboard -quiet >/dev/null 2>&1 &
xclip_pid=$!
wait_clipboard 'Grüße ∙ 5' "xclip owning the clipboard again"
xdotool mousemove "${X[entry]}" "${Y[entry]}" click 1
xdotool key --delay 20 ctrl+a ctrl+v
xdotool mousemove "${X[copy]}" "${Y[copy]}" click 1
wait_clipboard 'Grüße ∙ 5' "Ctrl+V then Copy of a text beyond ASCII"
hex() { od -An -tx1 | tr -d ' \n'; }
got=$(timeout 5 xclip -o -selection clipboard -t STRING | hex)
[[ "$got" == 4772fcdf65203f2035 ]] || fail "the copy as STRING is $got"
got=$(timeout 5 xclip -o -selection clipboard -t TEXT)
[[ "$got" == 'Grüße ∙ 5' ]] || fail "the copy as TEXT is '$got'"

# a message box over the dialog, closed with Enter
xdotool mousemove "${X[message]}" "${Y[message]}" click 1
wait_window --onlyvisible --name '^PM Demo Message$' >/dev/null ||
  fail "the message box did not appear"
xdotool key Return
wait_window_gone '^PM Demo Message$' "message box after Enter"

# a title-bar drag moves the dialog by the pointer's distance, even past its edge
read -r fx fy _ _ < <(grep '^frame ' "$XT_WORK/layout" | cut -d' ' -f2-)
before=$(xdotool getwindowgeometry "$win" | grep Position)
xdotool mousemove $((fx + 60)) $((fy + 8)) mousedown 1
xdotool mousemove $((fx + 100)) $((fy + 40)) mousemove $((fx + 360)) $((fy + 140)) mouseup 1
expect="  Position: $((fx + 300)),$((fy + 132)) (screen: 0)"
for _ in $(seq 1 50); do
  now=$(xdotool getwindowgeometry "$win" | grep Position)
  [[ "$now" == "$expect" ]] && break
  sleep 0.1
done
[[ "$now" == "$expect" ]] || fail "title-bar drag: was '$before', now '$now', expected '$expect'"

# a fast drag of many small steps: the dialog moves while motions keep arriving, and still
# ends where the pointer left it relative to the grab point
gx=$((fx + 300 + 140)) gy=$((fy + 132 + 8))   # away from the last press: no double click
steps=()
for i in $(seq 1 40); do steps+=(mousemove $((gx - 5 * i)) $((gy - 4 * i))); done
xdotool mousemove "$gx" "$gy" mousedown 1 "${steps[@]}" mouseup 1
expect="  Position: $((fx + 100)),$((fy - 28)) (screen: 0)"
for _ in $(seq 1 50); do
  now=$(xdotool getwindowgeometry "$win" | grep Position)
  [[ "$now" == "$expect" ]] && break
  sleep 0.1
done
[[ "$now" == "$expect" ]] || fail "fast title-bar drag: now '$now', expected '$expect'"

# the system menu is a pop-up window of its own; Esc closes it again
geo=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
read -r wx wy <<<"$geo"
xdotool mousemove $((wx + 13)) $((wy + 13)) click 1
visible_count() { xdotool search --onlyvisible --pid "$demo_pid" 2>/dev/null | wc -l; }
for _ in $(seq 1 50); do [[ $(visible_count) -ge 2 ]] && break; sleep 0.1; done
[[ $(visible_count) -ge 2 ]] || fail "the system menu did not open"
xdotool key Escape
for _ in $(seq 1 50); do [[ $(visible_count) -eq 1 ]] && break; sleep 0.1; done
[[ $(visible_count) -eq 1 ]] || fail "Esc did not close the system menu"

# Esc ends the program, successfully
xdotool key Escape
wait_exit "$demo_pid" "Esc"
demo_pid=
check_sanitizers "$XT_WORK/out.log"
[[ $XT_RC -eq 0 ]] || { cat "$XT_WORK/out.log" >&2; fail "exit code $XT_RC after Esc"; }
echo "pmdemo on the X server: passed"
