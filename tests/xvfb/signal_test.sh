#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the program on a real X server promptly and cleanly, while
# the splash is shown and while the main window waits for input: the result is 128 plus the
# signal's number, within a few seconds, with no sanitizer report.
# Usage (under run-xvfb.sh): signal_test.sh VEXLOR RUN_DIR
set -euo pipefail
VEXLOR=$1
RUN_DIR=$2
source "$(dirname "$0")/xvfblib.sh"

xt_begin

# start STATE: the program, its signals as a terminal would leave them (a script's
# background job starts with SIGINT ignored, which the program keeps), up to STATE
start() {
  (cd "$RUN_DIR" && exec env --default-signal=INT,HUP,TERM "$VEXLOR") >"$XT_WORK/out.log" 2>&1 &
  app_pid=$!
  splash=$(wait_window --onlyvisible --pid "$app_pid" | head -n 1) ||
    { cat "$XT_WORK/out.log" >&2; fail "the splash did not appear"; }
  if [[ $1 == main ]]; then
    eval "$(xdotool getwindowgeometry --shell "$splash")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
    wait_window --onlyvisible --name '^Tarnovelquimbrastone$' >/dev/null ||
      { cat "$XT_WORK/out.log" >&2; fail "the main window did not appear"; }
  fi
}

for state in splash main; do
  for sig in TERM INT HUP; do
    start "$state"
    t0=$(date +%s%N)
    kill -"$sig" "$app_pid"
    wait_exit "$app_pid" "SIG$sig in the $state"
    ms=$((($(date +%s%N) - t0) / 1000000))
    app_pid=
    want=$((128 + $(kill -l "$sig")))
    [[ $XT_RC -eq $want ]] || { cat "$XT_WORK/out.log" >&2; fail "SIG$sig in the $state: result $XT_RC, expected $want"; }
    ((ms < 3000)) || fail "SIG$sig in the $state: the program took $ms ms to end"
    check_sanitizers "$XT_WORK/out.log"
    echo "SIG$sig in the $state: ended with $XT_RC after $ms ms"
  done
done
echo "signals on the X server: passed"
