# Shared helpers of the real-display test scripts (sourced). Expects DISPLAY set, and VEXLOR
# (the program under test) for the helpers that start the converter.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

IMPORT=/usr/bin/import
[[ -x $IMPORT ]] || IMPORT=import
CONVERT=/usr/bin/convert
[[ -x $CONVERT ]] || CONVERT=convert

# pixel_at FILE X Y: the colour of one pixel of a screenshot as #RRGGBB
pixel_at() {
  "$CONVERT" "$1" -crop "1x1+$2+$3" -depth 8 txt:- | grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1 | tr 'a-f' 'A-F'
}

# screen_pixel X Y: the colour on the screen now
screen_pixel() {
  "$IMPORT" -window root "$XT_WORK/screen.png" && pixel_at "$XT_WORK/screen.png" "$1" "$2"
}

# wait_pixel X Y COLOUR WHAT: polls the screen until the pixel has the colour (bounded)
wait_pixel() {
  local got=
  for _ in $(seq 1 50); do
    got=$(screen_pixel "$1" "$2")
    [[ "$got" == "$3" ]] && return 0
    sleep 0.1
  done
  "$IMPORT" -window root "$XT_WORK/failed.png" 2>/dev/null || true
  fail "$4: pixel ($1,$2) is $got, expected $3"
}

# wait_pixel_not X Y COLOUR WHAT: polls until the pixel no longer has the colour
wait_pixel_not() {
  local got=
  for _ in $(seq 1 50); do
    got=$(screen_pixel "$1" "$2")
    [[ -n "$got" && "$got" != "$3" ]] && return 0
    sleep 0.1
  done
  fail "$4: pixel ($1,$2) stayed $3"
}

# wait_clipboard TEXT WHAT: polls the clipboard until it holds the text
wait_clipboard() {
  local got=
  for _ in $(seq 1 50); do
    got=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
    [[ "$got" == "$1" ]] && return 0
    sleep 0.1
  done
  fail "$2: clipboard holds '$got', expected '$1'"
}

# wait_window_gone NAME WHAT: polls until no visible window has the title
wait_window_gone() {
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "$2: window '$1' is still shown"
}

# wait_id_gone WINDOW WHAT: polls until the program (app_pid) no longer shows the window
wait_id_gone() {
  for _ in $(seq 1 50); do
    xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  fail "$2: window $1 is still shown"
}

# wait_exit PID WHAT: waits (bounded) for a child process to end; sets XT_RC to its code
wait_exit() {
  for _ in $(seq 1 100); do
    if ! kill -0 "$1" 2>/dev/null; then
      set +e
      wait "$1"
      XT_RC=$?
      set -e
      return 0
    fi
    sleep 0.1
  done
  kill "$1" 2>/dev/null || true
  fail "$2: the program did not end within 10 s"
}

# check_sanitizers LOG: fails when a sanitizer reported anything
check_sanitizers() {
  if grep -q "ERROR: AddressSanitizer\|ERROR: LeakSanitizer\|runtime error:" "$1"; then
    cat "$1" >&2
    fail "the sanitizers reported errors"
  fi
}

# wait_window ARGS...: the windows `xdotool search ARGS` finds, polling for up to 20 s. A
# window that goes away in the middle of a search (the splash closing as the main window
# comes) only makes that one poll fail, where xdotool's own --sync would give up.
wait_window() {
  local ids
  for _ in $(seq 1 200); do
    ids=$(xdotool search "$@" 2>/dev/null) || true
    [[ -n $ids ]] && { echo "$ids"; return 0; }
    sleep 0.1
  done
  return 1
}

# xt_begin [VAR...]: the checks and set-up every real-display script starts with: a display,
# the scratch folder XT_WORK, and at exit the processes whose ids app_pid and the variables
# VAR hold ended (those still set: a script empties one when its process has ended) and the
# folder removed. The variables start empty.
xt_begin() {
  [[ -n "${DISPLAY:-}" ]] || fail "DISPLAY is not set (run me through run-xvfb.sh)"
  XT_WORK=$(mktemp -d)
  XT_PIDS=(app_pid "$@")
  local v
  for v in "${XT_PIDS[@]}"; do printf -v "$v" '%s' ''; done
  trap xt_end EXIT
}

xt_end() {
  local v
  for v in "${XT_PIDS[@]}"; do
    [[ -n "${!v:-}" ]] && kill "${!v}" 2>/dev/null || true
  done
  rm -rf "$XT_WORK"
}

# start_wm: a window manager (openbox) on the display, waited for until it has taken over;
# sets wm_pid (name it to xt_begin)
start_wm() {
  openbox --sm-disable >"$XT_WORK/wm.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "the window manager did not start"
}

# geometry WINDOW: sets GX GY GW GH (screen pixels, top left)
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  GX=$X GY=$Y GW=$WIDTH GH=$HEIGHT
}

# launch_vexlor DIR [ENV ARGS...]: starts the converter ($VEXLOR) in DIR through env with the
# arguments given (VAR=VALUE, -u VAR), its stdout in out.log and stderr in err.log of
# XT_WORK; sets app_pid
launch_vexlor() {
  local dir=$1
  shift
  (cd "$dir" && exec env "$@" "$VEXLOR") >"$XT_WORK/out.log" 2>"$XT_WORK/err.log" &
  app_pid=$!
}

# wait_splash: waits for the program's first window; sets SPLASH
wait_splash() {
  SPLASH=$(wait_window --onlyvisible --pid "$app_pid" | head -n 1) ||
    { cat "$XT_WORK/err.log" >&2; fail "the splash did not appear"; }
}

# start_vexlor DIR [ENV ARGS...]: launch_vexlor, then wait_splash
start_vexlor() {
  launch_vexlor "$@"
  wait_splash
}

# click_splash: a click in the middle of the splash, which closes it
click_splash() {
  geometry "$SPLASH"
  xdotool mousemove $((GX + GW / 2)) $((GY + GH / 2)) click 1
}

# wait_main: waits for the main window; sets MAIN and its geometry
wait_main() {
  MAIN=$(wait_window --onlyvisible --name '^Tarnovelquimbrastone$' | head -n 1) ||
    { cat "$XT_WORK/err.log" >&2; fail "the main window did not appear"; }
  geometry "$MAIN"
}

# Dialog units of the main window (geometry GX GY GW GH) to screen pixels: the inside of the
# frame is 256 dialog units wide, a character 16 pixels high (2 pixels a vertical unit), the
# border about 3 pixels; the template's y runs up from the inside's lower edge.
du_x() { echo $((GX + 3 + $1 * (GW - 6) / 256)); }
du_y() { echo $((GY + GH - 3 - $1 * 2)); }

# shown_windows: the number of the program's windows on the screen now
shown_windows() {
  xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l
}

# wait_shown COUNT WHAT: polls until the program shows that many windows
wait_shown() {
  for _ in $(seq 1 100); do
    [[ $(shown_windows) -eq $1 ]] && return 0
    sleep 0.05
  done
  "$IMPORT" -window root "$XT_WORK/failed.png" 2>/dev/null || true
  fail "$2: $(shown_windows) windows shown, expected $1"
}

# new_window WHAT: waits for a visible window of the program besides MAIN; sets NEW
new_window() {
  for _ in $(seq 1 50); do
    NEW=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -vx "$MAIN" | head -n 1 || true)
    [[ -n "$NEW" ]] && return 0
    sleep 0.1
  done
  fail "$1 did not appear"
}

# same_picture A B: the two pictures are the same to the pixel
same_picture() {
  [[ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" == 0 ]]
}

# settled_shot FILE CROP: the part CROP (WxH+X+Y) of the screen, once it stops changing:
# shots a little apart until two agree (bounded); FILE holds the last
settled_shot() {
  local prev="$XT_WORK/settling.png"
  "$IMPORT" -window root -crop "$2" +repage "$prev"
  for _ in $(seq 1 50); do
    sleep 0.1
    "$IMPORT" -window root -crop "$2" +repage "$1"
    same_picture "$prev" "$1" && return 0
    cp "$1" "$prev"
  done
}

# other_program GEOMETRY: a window of another program (xmessage) at GEOMETRY, waited for;
# sets other_pid (name it to xt_begin) and OTHER
other_program() {
  xmessage -geometry "$1" 'another program' >/dev/null 2>&1 &
  other_pid=$!
  OTHER=$(wait_window --onlyvisible --class '^Xmessage$' | head -n 1) ||
    fail "the other program's window did not appear"
}
