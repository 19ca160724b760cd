#!/usr/bin/env bash
# Measures the framework's start-up: time from exec to the monitor dialog painted on screen,
# and resident memory, over several runs. Uses the current X display, or Xvfb when there is
# none. Use an optimised build (Release or RelWithDebInfo); the targets are under 20 ms and
# under 10 MB resident.
# Usage: bench/framework/measure_startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build="${1:-build}"
runs="${2:-20}"
probe="$build/bench/framework/framework_startup_probe"
if [ ! -x "$probe" ]; then
  echo "no $probe: build the framework_startup_probe target first" >&2
  exit 1
fi
if [ -n "${DISPLAY:-}" ]; then
  exec "$probe" "$runs"
fi
# -noreset: an X server resets when its last client leaves, and a run that connects during
# the reset finds no display (and the reset time would count against the next run).
exec xvfb-run -n 137 -a -s "-screen 0 1280x1024x24 -noreset" "$probe" "$runs"
