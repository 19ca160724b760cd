#!/usr/bin/env bash
# Endurance run of the monitor dialog under Xvfb on the simulated board: TICKS polling ticks
# (default 100000) delivered through the framework's test hooks, all five alarms firing on
# every tick and each box dismissed as it opens. Prints resident memory after 10000 ticks and
# at the end, open descriptors before and after, and processor time per tick over the first
# and the last 10000 ticks. Runs at the lowest priority; 100000 ticks take a few minutes of
# processor time.
#   tools/endurance.sh [TICKS] [BUILD_DIR]     (default build dir: build-endurance)
set -euo pipefail
cd "$(dirname "$0")/.."
ticks="${1:-100000}"
build="${2:-build-endurance}"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
nice -n 19 cmake --build "$build" --target endurance_driver >/dev/null
nice -n 19 xvfb-run -n 83 -a -s "-screen 0 1280x1024x24" \
  "$build/bench/endurance/endurance_driver" "$ticks"
