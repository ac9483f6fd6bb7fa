#!/usr/bin/env bash
# The installed converter on a real X server, started the way a desktop menu starts it:
# from a folder that holds no catalogue, it shows its title picture and then its main
# window, whose WM_CLASS is the desktop entry's StartupWMClass; with no catalogue in its
# data directory either, it shows the start-up message and ends when that is closed.
# Usage (under run-xvfb.sh): installed_vexlor_test.sh BUILD_DIR
set -euo pipefail
BUILD=$1
source "$(dirname "$0")/xvfblib.sh"

xt_begin

p=$XT_WORK/prefix
log=$(cmake --install "$BUILD" --prefix "$p" 2>&1) || { echo "$log" >&2; fail "cmake --install"; }
desktop=$p/share/applications/org.tarnovelquimbrastone.Vexlor.desktop
exec_cmd=$(sed -n 's/^Exec=//p' "$desktop")
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
mkdir "$XT_WORK/empty"

# start: runs the desktop entry's command from the empty folder, with the prefix's bin/
# first on PATH, as a menu would find it
start() {
  (cd "$XT_WORK/empty" && PATH="$p/bin:$PATH" exec $exec_cmd) >"$XT_WORK/out.log" 2>&1 &
  app_pid=$!
}

# first_window: waits for the program's first visible window; prints its id
first_window() {
  local w
  w=$(wait_window --onlyvisible --pid "$app_pid" | head -n 1) ||
    { cat "$XT_WORK/out.log" >&2; fail "no window appeared"; }
  echo "$w"
}

start
splash=$(first_window)
eval "$(xdotool getwindowgeometry --shell "$splash")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
main=$(wait_window --onlyvisible --name '^Tarnovelquimbrastone$' | head -n 1) ||
  { cat "$XT_WORK/out.log" >&2; fail "the main window did not appear when started from an empty folder"; }
got=$(xprop -id "$main" WM_CLASS)
[[ $got == *"\"$wm_class\", \"$wm_class\""* ]] ||
  fail "the main window's WM_CLASS is '$got', the desktop entry's StartupWMClass '$wm_class'"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=
check_sanitizers "$XT_WORK/out.log"
[[ -z $(ls -A "$XT_WORK/empty") ]] || fail "the program wrote into its current folder"

# Neither place holds a catalogue: the message box, and the end once it is closed.
rm "$p/share/vexlor/Vexlor.Dta"
start
splash=$(first_window)
[[ $(xdotool getwindowname "$splash") != Tarnovelquimbrastone ]] || fail "the main window opened without a catalogue"
eval "$(xdotool getwindowgeometry --shell "$splash")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
box=$(wait_window --onlyvisible --name '^Vexlor Message$' | head -n 1) ||
  { cat "$XT_WORK/out.log" >&2; fail "no start-up message without a catalogue"; }
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
wait_exit "$app_pid" "closing the start-up message"
app_pid=
check_sanitizers "$XT_WORK/out.log"
echo "installed vexlor on the X server: passed"
