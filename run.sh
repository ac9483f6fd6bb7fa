#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the converter in the
# run directory. Without a display it runs a short headless demonstration instead.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh build

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
rundir=build/release/run
drive=build/release/tools/vexlor-drive

if [[ ( -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ) && -x $rundir/vexlor ]]; then
  cd "$rundir" && exec ./vexlor
fi

if [[ -x $drive && -f tools/demo.vxs ]]; then
  echo "No display found: running the converter headless through tools/demo.vxs."
  echo "The converter's texts, as the script prints them:"
  (cd "$rundir" && ../tools/vexlor-drive ../../../tools/demo.vxs)
  echo "Screenshots:"
  for shot in $(grep -o '^shot [^ ]*' tools/demo.vxs | cut -d' ' -f2); do
    echo "  $PWD/$rundir/$shot"
  done
  echo "To see the real window, run ./run.sh on a desktop (X11 or Wayland)."
  exit 0
fi
echo "run.sh: neither the program nor vexlor-drive was built." >&2
exit 1
