#!/usr/bin/env bash
# Measures the framework's start-up: time from exec to the monitor dialog painted on screen,
# and resident memory, over several runs. Uses the current X display, or Xvfb when there is
# none. Usage: bench/framework/measure_startup.sh [BUILD_DIR] [RUNS]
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
exec xvfb-run -n 90 -a -s "-screen 0 1280x1024x24" "$probe" "$runs"
