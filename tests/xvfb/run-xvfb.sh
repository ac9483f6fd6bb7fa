#!/usr/bin/env bash
# Runs one test script against a private X server.
# Usage: run-xvfb.sh TEST_SCRIPT [ARGS...]
# Starts Xvfb on a free display (it picks the number itself and reports it once it accepts
# connections), runs the script with DISPLAY set to it, and stops the server afterwards.
# The script's exit code is the result. XVFB_SCREEN sets the screen (WIDTHxHEIGHTxDEPTH,
# 1024x768x24 when unset); XVFB_ARGS adds options of the server's own (-cc 4: the default
# visual of that class). The server keeps its state (root window properties such as the
# desktop's resources) when its last client goes, so a test can set them up before it starts
# the program.
set -euo pipefail

if [[ $# -lt 1 ]]; then
  echo "usage: run-xvfb.sh TEST_SCRIPT [ARGS...]" >&2
  exit 2
fi
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "run-xvfb.sh: Xvfb is not installed (scripts/deps.sh test installs it)" >&2
  exit 1
fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -screen 0 "${XVFB_SCREEN:-1024x768x24}" ${XVFB_ARGS:-} -noreset -nolisten tcp -displayfd 3 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!

# the display number is written when the server is ready; bounded wait
display=
for _ in $(seq 1 200); do
  if [[ -s "$work/display" ]] && display=$(head -n 1 "$work/display") && [[ -n "$display" ]]; then
    break
  fi
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "run-xvfb.sh: Xvfb ended before it was ready:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
if [[ -z "$display" ]]; then
  echo "run-xvfb.sh: Xvfb did not report a display within 10 s" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

export DISPLAY=":$display"
export XT_XVFB_PID=$xvfb_pid      # for a test of the server going away
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
set +e
"$@"
rc=$?
set -e
exit "$rc"
