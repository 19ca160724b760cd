#!/usr/bin/env bash
# Renders the monitor dialog and the About box into docs/ (monitor-dialog.png,
# about-box.png). Usage: tools/snapshot/update-docs.sh [BUILD_DIR]   (default: build)
# Without an X display it runs the tool under a private Xvfb.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
cmake --build "$build" --target hwmon_snapshot
mkdir -p docs
if [ -n "${DISPLAY:-}" ]; then
  "$build/tools/snapshot/hwmon_snapshot" docs
else
  xvfb-run -n 80 -a -s "-screen 0 1280x1024x24" "$build/tools/snapshot/hwmon_snapshot" docs
fi
echo "Wrote docs/monitor-dialog.png and docs/about-box.png"
