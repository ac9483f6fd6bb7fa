#!/usr/bin/env bash
# Without a display the program ends with a message and a failure code, and does not crash;
# SDL's drivers that show nothing (offscreen, dummy) count as no display too.
# Usage: pmdemo_nodisplay_test.sh PMDEMO
set -euo pipefail
PMDEMO=$1
source "$(dirname "$0")/xvfblib.sh"
XT_WORK=$(mktemp -d)
trap 'rm -rf "$XT_WORK"' EXIT

run_case() {
  local what=$1; shift
  set +e
  timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" "$PMDEMO" >"$XT_WORK/out.log" 2>"$XT_WORK/err.log"
  local rc=$?
  set -e
  check_sanitizers "$XT_WORK/err.log"
  [[ $rc -eq 1 ]] || { cat "$XT_WORK/err.log" >&2; fail "$what: exit code $rc, expected 1"; }
  grep -q '^pmdemo: cannot open the desktop' "$XT_WORK/err.log" ||
    { cat "$XT_WORK/err.log" >&2; fail "$what: no message on stderr"; }
  echo "$what: $(grep '^pmdemo:' "$XT_WORK/err.log")"
}

run_case "no display"
run_case "offscreen driver" SDL_VIDEODRIVER=offscreen
run_case "dummy driver" SDL_VIDEODRIVER=dummy
