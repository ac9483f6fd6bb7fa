#!/usr/bin/env bash
# A keystroke's conversion on the screen (Xvfb, 1024x768), without an accessibility bus and
# with one and a client that hears every event and asks about each object as a screen
# reader does (bench/a11y_listener.py). In each case the splash is clicked away, the source
# value field clicked, and bench_key_to_frame presses a digit and BackSpace in turn, timing
# each key from its press to the last drawing it causes (the value typed and its conversion).
# A frame at 60 Hz is 16.7 ms.
# Usage: bench/keystroke_a11y.sh [BUILD_DIR] [KEYS]     (default build/bench, 40 keys)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/bench}" && pwd)
keys=${2:-40}

if [[ -z "${BENCH_UNDER_XVFB:-}" ]]; then
  BENCH_UNDER_XVFB=1 exec "$here/../tests/xvfb/run-xvfb.sh" "$0" "$build" "$keys"
fi
source "$here/../tests/xvfb/xvfblib.sh"
vexlor=$build/run/vexlor
timer=$build/bench/bench_key_to_frame
for p in "$vexlor" "$timer"; do
  [[ -x $p ]] || { echo "keystroke_a11y.sh: $p is not built (cmake --preset bench && cmake --build --preset bench)" >&2; exit 1; }
done

# one run of the program: prints bench_key_to_frame's line
one_run() {
  (cd "$build/run" && exec "$vexlor") >/dev/null 2>&1 &
  local pid=$!
  local splash main
  splash=$(wait_window --onlyvisible --pid "$pid" | head -n 1) || fail "the splash did not appear"
  geometry "$splash"
  xdotool mousemove $((GX + GW / 2)) $((GY + GH / 2)) click 1
  main=$(wait_window --onlyvisible --name '^Tarnovelquimbrastone$' | head -n 1) || fail "no main window"
  geometry "$main"
  # the source value field, at (8,78) in dialog units: 256 across the frame's inside, 2 pixels
  # a vertical unit, the border about 3 pixels
  xdotool mousemove $((GX + 3 + 68 * (GW - 6) / 256)) $((GY + GH - 3 - 82 * 2)) click 1
  sleep 0.5
  "$timer" Tarnovelquimbrastone "$keys"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

if [[ -n "${BENCH_IN_SESSION:-}" ]]; then
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  launcher=$!
  for _ in $(seq 1 100); do
    dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true && break
    sleep 0.1
  done
  ready=$(mktemp -u)
  /usr/bin/python3 "$here/a11y_listener.py" "$ready" >/dev/null 2>&1 &
  listener=$!
  for _ in $(seq 1 100); do [[ -e $ready ]] && break; sleep 0.1; done
  result=$(one_run)
  kill "$listener" 2>/dev/null || true
  wait "$listener" 2>/dev/null || true
  kill "$launcher" 2>/dev/null || true
  wait "$launcher" 2>/dev/null || true
  echo "$result, the client heard $(cat "$ready" 2>/dev/null || echo '?') events"
  rm -f "$ready"
  exit 0
fi

without=$(unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS; one_run)
runtime=$(mktemp -d)
with=$(BENCH_IN_SESSION=1 XDG_RUNTIME_DIR=$runtime dbus-run-session -- "$0" "$build" "$keys" 2>/dev/null)
rm -rf "$runtime"
echo "key to screen, no accessibility bus:         $without"
echo "key to screen, bus and a client hearing all: $with"
