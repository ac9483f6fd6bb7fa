#!/usr/bin/env bash
# The converter as a screen reader sees it: a session bus of its own (dbus-run-session), the
# desktop's accessibility bus on it (at-spi-bus-launcher), the program, and a pyatspi client
# (a11y_client.py) that reads and operates its windows. The program starts without its help
# library, so that a message box comes up over the main window.
# With "wayland" the program runs on Weston nested in the X server (WAYLAND_DISPLAY alone) and
# the client reads the help window there, operating it by actions only: requests are served
# in SDL's Wayland wait too.
# Usage (under run-xvfb.sh): a11y_test.sh VEXLOR RUN_DIR [wayland]
set -euo pipefail
VEXLOR=$1
RUN_DIR=$2
WAYLAND=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfblib.sh"
[[ -f "$RUN_DIR/Vexlor.Dta" ]] || fail "no Vexlor.Dta in $RUN_DIR"
launcher=/usr/libexec/at-spi-bus-launcher
[[ -x $launcher ]] || fail "no $launcher (scripts/deps.sh test installs at-spi2-core)"
command -v dbus-run-session >/dev/null || fail "no dbus-run-session (scripts/deps.sh test installs dbus)"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "no pyatspi (scripts/deps.sh test installs python3-pyatspi)"

if [[ -z "${A11Y_IN_SESSION:-}" ]]; then
  xt_begin
  cp "$RUN_DIR/Vexlor.Dta" "$XT_WORK/"
  # the accessibility bus's socket goes into a folder of this run's own
  mkdir -m 700 "$XT_WORK/runtime"
  unset AT_SPI_BUS_ADDRESS NO_AT_BRIDGE
  if [[ -n $WAYLAND ]]; then
    command -v weston >/dev/null 2>&1 || fail "weston is not installed (scripts/deps.sh test installs it)"
    XDG_RUNTIME_DIR="$XT_WORK/runtime" weston --backend=x11-backend.so --socket=wl-a11y-test \
      --width=800 --height=600 >"$XT_WORK/weston.log" 2>&1 &
    weston_pid=$!
    trap 'xt_end; kill "$weston_pid" 2>/dev/null || true' EXIT
    for _ in $(seq 1 100); do
      [[ -S "$XT_WORK/runtime/wl-a11y-test" ]] && break
      sleep 0.1
    done
    [[ -S "$XT_WORK/runtime/wl-a11y-test" ]] || { cat "$XT_WORK/weston.log" >&2; fail "weston made no socket"; }
  fi
  set +e
  XDG_RUNTIME_DIR="$XT_WORK/runtime" A11Y_IN_SESSION=1 A11Y_WORK="$XT_WORK" \
    dbus-run-session -- "$0" "$VEXLOR" "$RUN_DIR" "$WAYLAND" 2>"$XT_WORK/session.log"
  rc=$?
  set -e
  [[ $rc -eq 0 ]] || { grep -v 'Failed to set fd limit' "$XT_WORK/session.log" >&2 || true; exit "$rc"; }
  cat "$XT_WORK/heard.txt"
  echo "a11y on the X server: passed"
  exit 0
fi

# ---- inside the session
work=$A11Y_WORK
pids=()
stop_all() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
trap stop_all EXIT

# the bus is there once the launcher owns its name (asking before would start a second one)
bus_owned() {
  dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true
}
start_bus() {
  "$launcher" --launch-immediately >>"$work/launcher.log" 2>&1 &
  launcher_pid=$!
  pids+=("$launcher_pid")
  for _ in $(seq 1 100); do bus_owned && return 0; sleep 0.1; done
  fail "the accessibility bus did not start"
}
stop_bus() {
  kill "$launcher_pid"
  wait "$launcher_pid" 2>/dev/null || true
  for _ in $(seq 1 100); do bus_owned || return 0; sleep 0.1; done
  fail "the accessibility bus did not end"
}
start_app() {   # start_app DIR LOG [ENV...]
  local dir=$1 log=$2
  shift 2
  (cd "$dir" && exec env --default-signal=TERM "$@" "$VEXLOR") >"$log" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
}
# asked to end, the program leaves the bus and ends as it does without one (128 + SIGTERM)
end_app() {
  kill -TERM "$app_pid"
  wait_exit "$app_pid" "ending the program"
  [[ $XT_RC -eq 143 ]] || { cat "$1" >&2; fail "the program ended with $XT_RC"; }
  check_sanitizers "$1"
}

start_bus

if [[ -n $WAYLAND ]]; then
  # the display is the compositor alone; Wayland's and Mesa's libraries keep allocations
  # until the end, so leaks are not looked for here (the other runs look)
  (cd "$RUN_DIR" && exec env -u DISPLAY -u SDL_VIDEODRIVER --default-signal=TERM WAYLAND_DISPLAY=wl-a11y-test \
     ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$VEXLOR") >"$work/wayland.log" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
  set +e
  timeout 120 /usr/bin/python3 "$here/a11y_client.py" "$app_pid" "$work/heard.txt" help
  rc=$?
  set -e
  [[ $rc -eq 0 ]] || { cat "$work/heard.txt" "$work/wayland.log" >&2 2>/dev/null; fail "the client failed on Wayland"; }
  end_app "$work/wayland.log"
  exit 0
fi

start_app "$work" "$work/out.log"
set +e
timeout 120 /usr/bin/python3 "$here/a11y_client.py" "$app_pid" "$work/heard.txt"
rc=$?
set -e
kill -0 "$app_pid" 2>/dev/null || { cat "$work/out.log" >&2; fail "the program ended during the client's run"; }
[[ $rc -eq 0 ]] || { cat "$work/heard.txt" >&2 2>/dev/null; fail "the client failed"; }

# the bus goes away under the program: it goes on without it, and events have nowhere to go
stop_bus
xdotool key --delay 20 shift+Tab Tab Tab
sleep 0.5
kill -0 "$app_pid" 2>/dev/null || { cat "$work/out.log" >&2; fail "the program ended when the bus went"; }
end_app "$work/out.log"
start_bus

# NO_AT_BRIDGE=1: the program stays off the bus
start_app "$RUN_DIR" "$work/off.log" NO_AT_BRIDGE=1
wait_window --onlyvisible --pid "$app_pid" >/dev/null || { cat "$work/off.log" >&2; fail "NO_AT_BRIDGE=1: no window"; }
sleep 1
/usr/bin/python3 - "$app_pid" <<'PY' || fail "NO_AT_BRIDGE=1: the program registered on the bus"
import sys, pyatspi
d = pyatspi.Registry.getDesktop(0)
apps = [d.getChildAtIndex(i) for i in range(d.childCount)]
sys.exit(1 if any(a is not None and a.get_process_id() == int(sys.argv[1]) for a in apps) else 0)
PY
end_app "$work/off.log"

# again with its help library: the help window's text and links
start_app "$RUN_DIR" "$work/help.log"
set +e
timeout 120 /usr/bin/python3 "$here/a11y_client.py" "$app_pid" "$work/help.txt" help
rc=$?
set -e
cat "$work/help.txt" >>"$work/heard.txt" 2>/dev/null || true
[[ $rc -eq 0 ]] || { cat "$work/help.txt" "$work/help.log" >&2 2>/dev/null; fail "the client failed on the help window"; }
end_app "$work/help.log"
exit 0
