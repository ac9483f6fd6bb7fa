#!/usr/bin/env bash
# The converter on X screens of each depth, one case per run (the screen is set by the
# caller through XVFB_SCREEN and XVFB_ARGS):
#   draws   the main window shows its colours: an active title bar, the dialog's pale grey, a
#           white entry field and black text (each channel within 8 of the colour, the
#           precision of a 15-bit screen)
#   refuses a display the program cannot draw on or make windows on: it says so on stderr
#           and ends with 1 rather than showing black windows or none
# Usage (under run-xvfb.sh): depth_test.sh CASE VEXLOR RUN_DIR
set -euo pipefail
CASE=$1
VEXLOR=$2
RUN_DIR=$3
source "$(dirname "$0")/xvfblib.sh"
[[ -f "$RUN_DIR/Vexlor.Dta" ]] || fail "no Vexlor.Dta in $RUN_DIR"
xt_begin

launch_vexlor "$RUN_DIR"

case "$CASE" in
refuses)
  wait_exit "$app_pid" "a screen that cannot be drawn on"
  app_pid=
  [[ $XT_RC -eq 1 ]] || fail "the program ended with $XT_RC, expected 1"
  grep -q "^vexlor: cannot \(draw\|make a window\) on this display" "$XT_WORK/err.log" || { cat "$XT_WORK/err.log" >&2; fail "nothing was said on stderr"; }
  ;;
draws)
  wait_splash
  click_splash
  wait_main

  # near GOT WANT: every channel of the two #RRGGBB colours within 8 of each other
  near() {
    local i a b
    for i in 1 3 5; do
      a=$((16#${1:i:2})) b=$((16#${2:i:2}))
      (( a - b <= 8 && b - a <= 8 )) || return 1
    done
  }
  # what x y colour
  checks=(
    "title-bar $((GX + GW / 2)) $((GY + 4)) #000080"
    "dialog-background $(du_x 2) $(du_y 50) #CCCCCC"
    "entry-field $(du_x 12) $(du_y 82) #FFFFFF"
  )
  for _ in $(seq 1 50); do
    "$IMPORT" -window root "$XT_WORK/screen.png"
    bad=
    for row in "${checks[@]}"; do
      read -r what x y want <<<"$row"
      got=$(pixel_at "$XT_WORK/screen.png" "$x" "$y")
      near "$got" "$want" || bad="$what at ($x,$y) is $got, expected $want"
    done
    [[ -z $bad ]] && break
    sleep 0.1
  done
  [[ -z $bad ]] || { cp "$XT_WORK/screen.png" "$XT_WORK/failed.png"; fail "$bad"; }
  # the text of the sample line is drawn: its row holds black pixels
  dark=$("$CONVERT" "$XT_WORK/screen.png" -crop "$((GW - 20))x12+$((GX + 10))+$(du_y 12)" -depth 8 txt:- |
         grep -c '#0[0-7]0[0-7]0[0-7]' || true)
  [[ $dark -gt 20 ]] || fail "the sample line shows no text ($dark dark pixels)"
  xdotool key alt+F4
  wait_exit "$app_pid" "Alt+F4"
  app_pid=
  [[ $XT_RC -eq 0 ]] || fail "the program ended with $XT_RC"
  ;;
*)
  fail "unknown case '$CASE'"
  ;;
esac
check_sanitizers "$XT_WORK/err.log"
echo "PASS"
