#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the converter in the
# run directory. Without a display it runs a short headless demonstration instead.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh build

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
rundir=build/release/run

if [[ -x $rundir/vexlor ]]; then
  if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    cd "$rundir" && exec ./vexlor
  elif [[ -x build/release/tools/vexlor-drive && -f tools/demo.vxs ]]; then
    echo "No display found: running the headless demonstration."
    (cd "$rundir" && ../tools/vexlor-drive ../../../tools/demo.vxs)
    echo "To see the real window, run ./run.sh on a desktop (X11 or Wayland)."
    exit 0
  fi
fi
# Until the window exists: show the shipped catalogue.
if [[ -x build/release/tools/vexlor-cat && -f $rundir/Vexlor.Dta ]]; then
  build/release/tools/vexlor-cat dump "$rundir/Vexlor.Dta"
fi
