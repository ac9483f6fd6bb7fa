#!/usr/bin/env bash
# The converter as a citizen of the X desktop, one case per run:
#   focus      another program taking the keyboard turns our title bar inactive, and back
#   splash     the splash is a managed window of the splash type, named and classed
#   managed    a window manager sees each window with its kind, class and title when it first
#              takes it over (openbox records them then)
#   picker     a picker is a dialog transient for the main window (not above every other
#              window), placed by the program
#   alarm      the alarm (a help library that cannot be opened) writes nothing on stderr but
#              the reason the library was not loaded, and the message box that follows is
#              transient for the main window
#   clipboard  the copied value is offered as STRING and TEXT besides UTF8_STRING
#   paste      another program's clipboard reaches the source field through the Paste button,
#              Ctrl+V and Shift+Ins: a megabyte (sent in pieces) keeps its first 32
#              characters, a tab is left out, a text offered only as STRING arrives
#   lost       the X server going away ends the program with 1 and a line of its own
#   primary    a selection made in the source field is the desktop's PRIMARY selection; a middle
#              click there pastes another program's PRIMARY
#   owner-MODE a hostile clipboard owner (hostile_owner MODE: silent, slow, incr8, incr32, drip,
#              stall, wrongtype, big): Ctrl+V ends within the read's deadline with what the
#              owner gave, asks no second time while an answer may come, the window shows its
#              picture again while the read waits, and SIGTERM during a read ends the program
#              at once with 143
#   exposed    a window that another program covered shows its picture again when uncovered
# Usage (under run-xvfb.sh): vexlor_x11_test.sh CASE VEXLOR RUN_DIR [HOSTILE_OWNER]
set -euo pipefail
CASE=$1
VEXLOR=$2
RUN_DIR=$3
OWNER=${4:-}
source "$(dirname "$0")/xvfblib.sh"
[[ -f "$RUN_DIR/Vexlor.Dta" ]] || fail "no Vexlor.Dta in $RUN_DIR"

xt_begin other_pid wm_pid clip_pid owner_pid

# main_window: clicks the splash away; sets MAIN and its geometry
main_window() {
  click_splash
  wait_main
}

# below_title: the crop of the main window below its title bar, which stays as it is
# whichever window has the keyboard; shot FILE: that part of the screen now
below_title() { echo "${GW}x$((GH - 30))+$GX+$((GY + 30))"; }
shot() { "$IMPORT" -window root -crop "$(below_title)" +repage "$1"; }
differs() { ! same_picture "$1" "$2"; }

# property WINDOW NAME: the value of one property as xprop prints it
property() {
  xprop -id "$1" "$2"
}

case "$CASE" in
focus)
  start_wm
  start_vexlor "$RUN_DIR"
  main_window
  # a pixel of the title bar between the system menu button and the title: dark blue while
  # the frame is active, dark grey while it is not
  tx=$((GX + 40)) ty=$((GY + 12))
  ACTIVE='#000080' INACTIVE='#808080'
  wait_pixel "$tx" "$ty" "$ACTIVE" "the title bar at start"
  other_program +600+600
  xdotool windowactivate --sync "$OTHER"
  wait_pixel "$tx" "$ty" "$INACTIVE" "the title bar after another program took the keyboard"
  xdotool windowactivate --sync "$MAIN"
  wait_pixel "$tx" "$ty" "$ACTIVE" "the title bar after the keyboard came back"
  ;;
splash)
  start_vexlor "$RUN_DIR"
  xwininfo -id "$SPLASH" | grep -q 'Override Redirect State: no' ||
    fail "the splash is override-redirect"
  property "$SPLASH" _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_SPLASH$' ||
    fail "the splash is not of the splash type: $(property "$SPLASH" _NET_WM_WINDOW_TYPE)"
  property "$SPLASH" WM_CLASS | grep -qx 'WM_CLASS(STRING) = "vexlor", "vexlor"' ||
    fail "the splash's class: $(property "$SPLASH" WM_CLASS)"
  property "$SPLASH" WM_NAME | grep -q '= "vexlor"$' ||
    fail "the splash's title: $(property "$SPLASH" WM_NAME)"
  ;;
managed)
  start_wm
  start_vexlor "$RUN_DIR"
  # ob_record WINDOW NAME: what openbox recorded when it took the window over
  ob_record() { property "$1" "_OB_APP_$2" | sed -n 's/.*= "\(.*\)"$/\1/p'; }
  for _ in $(seq 1 50); do [[ -n "$(ob_record "$SPLASH" TYPE)" ]] && break; sleep 0.1; done
  [[ "$(ob_record "$SPLASH" TYPE)/$(ob_record "$SPLASH" CLASS)/$(ob_record "$SPLASH" TITLE)" == splash/vexlor/vexlor ]] ||
    fail "the splash as openbox took it over: $(xprop -id "$SPLASH" | grep _OB_APP_)"
  main_window
  for _ in $(seq 1 50); do [[ -n "$(ob_record "$MAIN" TYPE)" ]] && break; sleep 0.1; done
  [[ "$(ob_record "$MAIN" TYPE)/$(ob_record "$MAIN" CLASS)/$(ob_record "$MAIN" TITLE)" == normal/vexlor/Tarnovelquimbrastone ]] ||
    fail "the main window as openbox took it over: $(xprop -id "$MAIN" | grep _OB_APP_)"
  ;;
picker)
  start_vexlor "$RUN_DIR"
  main_window
  # the quantity type button: (24,100) size 208x12
  xdotool mousemove "$(du_x 128)" "$(du_y 106)" click 1
  new_window "the quantity type picker"
  property "$NEW" WM_TRANSIENT_FOR | grep -q "window id # $(printf '0x%x' "$MAIN")\$" ||
    fail "the picker is not transient for the main window ($MAIN): $(property "$NEW" WM_TRANSIENT_FOR)"
  property "$NEW" _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_DIALOG$' ||
    fail "the picker is not a dialog: $(property "$NEW" _NET_WM_WINDOW_TYPE)"
  xwininfo -id "$NEW" | grep -q 'Override Redirect State: no' || fail "the picker is override-redirect"
  property "$NEW" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE &&
    fail "the picker stays above other programs' windows"
  property "$NEW" WM_NORMAL_HINTS | grep -q 'program specified location' ||
    fail "the picker's place is not the program's: $(property "$NEW" WM_NORMAL_HINTS)"
  property "$MAIN" WM_CLASS | grep -qx 'WM_CLASS(STRING) = "vexlor", "vexlor"' ||
    fail "the main window's class: $(property "$MAIN" WM_CLASS)"
  ;;
alarm)
  # without its help library the program sounds the alarm, then shows a message box
  cp "$RUN_DIR/Vexlor.Dta" "$XT_WORK/"
  start_vexlor "$XT_WORK"
  main_window
  new_window "the help failure message box"
  # stderr holds the reason for whoever looks into it, and nothing else (no bell character)
  grep -q '^vexlor: help library: VEXLOR.HLP: not found in ' "$XT_WORK/err.log" ||
    { cat "$XT_WORK/err.log" >&2; fail "stderr does not say why the help library was not loaded"; }
  grep -v '^vexlor: help library: ' "$XT_WORK/err.log" | grep -q . &&
    { cat "$XT_WORK/err.log" >&2; fail "the program wrote more on stderr"; }
  # the box came up before the main window had its first picture: it is still its dialog
  property "$NEW" WM_TRANSIENT_FOR | grep -q "window id # $(printf '0x%x' "$MAIN")\$" ||
    fail "the message box is not transient for the main window: $(property "$NEW" WM_TRANSIENT_FOR)"
  ;;
clipboard)
  start_vexlor "$RUN_DIR"
  main_window
  # the Copy button: (110,24) size 20x14; the shipped start pair converts 1.0 km/h to m/s
  xdotool mousemove "$(du_x 120)" "$(du_y 31)" click 1
  got=
  for _ in $(seq 1 50); do
    got=$(timeout 5 xclip -o -selection clipboard -t STRING 2>/dev/null || true)
    [[ "$got" == 0.27777777777777* ]] && break
    sleep 0.1
  done
  [[ "$got" == 0.27777777777777* ]] || fail "the clipboard as STRING holds '$got'"
  for target in TEXT UTF8_STRING 'text/plain;charset=utf-8' text/plain; do
    got=$(timeout 5 xclip -o -selection clipboard -t "$target" 2>/dev/null || true)
    [[ "$got" == 0.27777777777777* ]] || fail "the clipboard as $target holds '$got'"
  done
  targets=$(timeout 5 xclip -o -selection clipboard -t TARGETS)
  for target in STRING TEXT UTF8_STRING 'text/plain;charset=utf-8' text/plain; do
    grep -qx "$target" <<<"$targets" || fail "TARGETS lacks $target: $targets"
  done
  ;;
paste)
  start_vexlor "$RUN_DIR"
  main_window
  # offer FILE as TARGET from xclip, which stays behind as the clipboard's owner
  offer() {
    [[ -n "$clip_pid" ]] && kill "$clip_pid" 2>/dev/null
    xclip -i -selection clipboard -t "$2" -quiet "$1" >/dev/null 2>&1 &
    clip_pid=$!
    for _ in $(seq 1 50); do
      timeout 5 xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qx "$2" && return 0
      sleep 0.1
    done
    fail "xclip did not take the clipboard"
  }
  # the source field's text, read back through its own Ctrl+C
  source_text() {
    xdotool mousemove "$(du_x 68)" "$(du_y 82)" click 1
    xdotool key --delay 20 ctrl+a ctrl+c
  }
  { printf '2.'; head -c 1048576 /dev/zero | tr '\0' '5'; } >"$XT_WORK/megabyte"
  printf '1\t5' >"$XT_WORK/tab"
  printf '7\xb0' >"$XT_WORK/latin1"          # 7 and the degree sign, in Latin-1
  first32="2.$(printf '5%.0s' $(seq 1 30))"
  for how in button ctrl+v shift+Insert; do
    for row in "megabyte UTF8_STRING $first32" "tab UTF8_STRING 15" "latin1 STRING 7°"; do
      read -r file target want <<<"$row"
      offer "$XT_WORK/$file" "$target"
      if [[ $how == button ]]; then
        # the Paste button: (110,62) size 20x14
        xdotool mousemove "$(du_x 120)" "$(du_y 69)" click 1
      else
        xdotool mousemove "$(du_x 68)" "$(du_y 82)" click 1
        xdotool key --delay 20 ctrl+a "$how"
      fi
      source_text
      wait_clipboard "$want" "$how, $file"
      clip_pid=
    done
  done
  ;;
primary)
  start_vexlor "$RUN_DIR"
  main_window
  src_x=$(du_x 68) src_y=$(du_y 82)
  # another program's PRIMARY, pasted into the emptied source field by a middle click
  printf '7.5\tx' | xclip -i -selection primary -quiet >/dev/null 2>&1 &
  clip_pid=$!
  for _ in $(seq 1 50); do
    [[ "$(timeout 5 xclip -o -selection primary 2>/dev/null || true)" == $'7.5\tx' ]] && break
    sleep 0.1
  done
  xdotool mousemove "$src_x" "$src_y" click 1
  xdotool key --delay 20 End BackSpace BackSpace BackSpace
  xdotool click 2
  xdotool type --delay 20 '2'
  xdotool key --delay 20 ctrl+a ctrl+c
  wait_clipboard '7.5x2' "a middle click pasting another program's PRIMARY, the tab left out"
  # a double click selects the field's text, which becomes the desktop's PRIMARY
  xdotool mousemove "$src_x" "$src_y" click --repeat 2 --delay 80 1
  got=
  for _ in $(seq 1 50); do
    got=$(timeout 5 xclip -o -selection primary 2>/dev/null || true)
    [[ "$got" == '7.5x2' ]] && break
    sleep 0.1
  done
  [[ "$got" == '7.5x2' ]] || fail "PRIMARY holds '$got' after a double click in the source field"
  clip_pid=
  targets=$(timeout 5 xclip -o -selection primary -t TARGETS)
  grep -qx 'text/plain;charset=utf-8' <<<"$targets" || fail "PRIMARY's TARGETS lack text/plain;charset=utf-8: $targets"
  ;;
owner-*)
  [[ -x "$OWNER" ]] || fail "no hostile owner program given"
  mode=${CASE#owner-}
  # per mode: the owner's options, what the source field holds after Ctrl+V (a pattern), and
  # the requests the owner sees; a read that gives no text leaves the field's "1.0"
  opts=()
  requests='UTF8_STRING'
  case $mode in
    silent)    want='1.0' ;;
    slow)      opts=(--delay 2000); want='2.5' ;;
    incr8)     want="$(printf '5%.0s' $(seq 1 32))" ;;
    incr32)    want='1.0' ;;
    drip)      want='5*' ;;
    stall)     want='2.5' ;;
    wrongtype) want='1.0'; requests='UTF8_STRING STRING' ;;
    big)       opts=(--delay 1500); want="2.$(printf '5%.0s' $(seq 1 30))" ;;
    *)         fail "unknown owner mode '$mode'" ;;
  esac
  start_owner() {
    "$OWNER" "${opts[@]}" "$mode" >"$XT_WORK/owner.log" 2>&1 &
    owner_pid=$!
    for _ in $(seq 1 100); do grep -qx ready "$XT_WORK/owner.log" && return 0; sleep 0.05; done
    fail "the hostile owner did not take the clipboard"
  }
  owner_says() { grep -cx "$1" "$XT_WORK/owner.log" || true; }
  now_ms() { echo $(($(date +%s%N) / 1000000)); }
  start_vexlor "$RUN_DIR"
  main_window
  xdotool mousemove "$(du_x 68)" "$(du_y 82)" click 1
  xdotool key --delay 20 ctrl+a
  # the picture with the field's text selected
  settled_shot "$XT_WORK/before.png" "$(below_title)"
  start_owner
  # the read blocks the program; the keys after Ctrl+V wait for it, and Ctrl+C then takes
  # the clipboard back from the owner, which says so
  t0=$(now_ms)
  xdotool key --delay 20 ctrl+v ctrl+a ctrl+c
  for _ in $(seq 1 100); do [[ $(owner_says 'request.*') -gt 0 ]] && break; sleep 0.05; done
  [[ $(owner_says 'request.*') -gt 0 ]] || fail "the program did not ask the owner"
  if [[ $mode == silent ]]; then
    # covered and uncovered while the read waits: the picture comes back before it ends
    xmessage -geometry "${GW}x${GH}+$GX+$GY" 'another program' >/dev/null 2>&1 &
    other_pid=$!
    for _ in $(seq 1 20); do shot "$XT_WORK/covered.png"; differs "$XT_WORK/before.png" "$XT_WORK/covered.png" && break; done
    kill "$other_pid"; wait "$other_pid" 2>/dev/null || true; other_pid=
    restored=
    for _ in $(seq 1 20); do
      shot "$XT_WORK/after.png"
      differs "$XT_WORK/before.png" "$XT_WORK/after.png" || { restored=1; break; }
    done
    [[ -n $restored ]] || fail "the main window did not show its picture again while the read waited"
    # the read waits 3 s; the shots above take a fraction of that
    [[ $(owner_says lost) -eq 0 ]] || fail "owner-silent: the picture came back only after the read"
    echo "owner-silent: the picture came back $(($(now_ms) - t0)) ms into the read"
  fi
  for _ in $(seq 1 200); do [[ $(owner_says lost) -gt 0 ]] && break; sleep 0.05; done
  ms=$(($(now_ms) - t0))
  [[ $(owner_says lost) -gt 0 ]] || fail "owner-$mode: the program was still reading after $ms ms"
  owner_pid=
  got=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
  # shellcheck disable=SC2053
  [[ "$got" == $want ]] || fail "owner-$mode: the source field holds '$got', expected '$want'"
  asked=$(sed -n 's/^request //p' "$XT_WORK/owner.log" | tr '\n' ' ')
  [[ "$asked" == "$requests " ]] || fail "owner-$mode: the owner was asked for '$asked', expected '$requests '"
  # three seconds for the read, the rest for a loaded machine
  ((ms < 7000)) || fail "owner-$mode: Ctrl+V to the end of the read took $ms ms"
  echo "owner-$mode: the read ended after $ms ms with '$got'"

  # SIGTERM while the program reads
  start_owner
  xdotool key --delay 20 ctrl+a ctrl+v
  for _ in $(seq 1 100); do [[ $(owner_says 'request.*') -gt 0 ]] && break; sleep 0.05; done
  sleep 0.3
  t0=$(now_ms)
  kill -TERM "$app_pid"
  for _ in $(seq 1 500); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.01; done
  ms=$(($(now_ms) - t0))
  wait_exit "$app_pid" "SIGTERM during the read"
  app_pid=
  [[ $XT_RC -eq 143 ]] || { cat "$XT_WORK/err.log" >&2; fail "owner-$mode: SIGTERM during the read ended with $XT_RC"; }
  ((ms < 1500)) || fail "owner-$mode: SIGTERM during the read took $ms ms to end the program"
  echo "owner-$mode: SIGTERM during the read ended the program with 143 after $ms ms"
  ;;
exposed)
  start_vexlor "$RUN_DIR"
  main_window
  # the window below its title bar, once painted
  settled_shot "$XT_WORK/before.png" "$(below_title)"
  other_program "${GW}x${GH}+$GX+$GY"
  covered=
  for _ in $(seq 1 50); do
    shot "$XT_WORK/covered.png"
    differs "$XT_WORK/before.png" "$XT_WORK/covered.png" && { covered=1; break; }
    sleep 0.1
  done
  [[ -n $covered ]] || fail "the other program's window did not cover the main window"
  kill "$other_pid"
  wait "$other_pid" 2>/dev/null || true
  other_pid=
  for _ in $(seq 1 50); do
    shot "$XT_WORK/after.png"
    differs "$XT_WORK/before.png" "$XT_WORK/after.png" || break
    sleep 0.1
  done
  differs "$XT_WORK/before.png" "$XT_WORK/after.png" &&
    fail "the uncovered main window does not show its picture again"
  ;;
lost)
  [[ -n "${XT_XVFB_PID:-}" ]] || fail "the X server's process id is not known (run me through run-xvfb.sh)"
  start_vexlor "$RUN_DIR"
  main_window
  kill "$XT_XVFB_PID"
  wait_exit "$app_pid" "the end after the X server went away"
  app_pid=
  [[ $XT_RC -eq 1 ]] || { cat "$XT_WORK/err.log" >&2; fail "exit code $XT_RC after the display went away"; }
  grep -qx 'vexlor: the connection to the display was lost' "$XT_WORK/err.log" ||
    { cat "$XT_WORK/err.log" >&2; fail "no line of our own on stderr"; }
  ;;
*)
  fail "unknown case '$CASE'"
  ;;
esac
check_sanitizers "$XT_WORK/err.log"
echo "vexlor on the desktop, $CASE: passed"
