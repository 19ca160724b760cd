#!/usr/bin/env bash
# Measures the demo program as a user meets it, under its own Xvfb (no window manager, which
# would delay and reparent the window), in one locale, and prints medians:
#   - start to mapped window: from exec to the X server mapping the window (11 starts);
#   - resident memory (VmRSS) 3 s after start, the first tick done (the same 11 starts);
#   - processor time per minute of polling every 2 s (5 runs of 60 s side by side);
#   - one tick, and one tick with its redraw (Google Benchmark, median of 5 repetitions).
# Works with any build directory, a cross-built i686 one included: it builds the targets it
# needs there and configures a Release build only when the directory does not exist yet.
# Use an optimised build (Release or RelWithDebInfo).
# Usage: bench/measure.sh [BUILD_DIR] [LOCALE]   (defaults: build-measure, C.UTF-8)
set -euo pipefail
build="${1:-}"
if [ -n "$build" ]; then
  build="$(realpath -m "$build")" # as given, from where the script was started
fi
cd "$(dirname "$0")/.."
build="${build:-$PWD/build-measure}"
locale="${2:-C.UTF-8}"
starts=11
cpu_runs=5

if [ -z "${MEASURE_UNDER_XVFB:-}" ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake --build "$build" --target hwmonitor-demo demo_measure ui_bench >/dev/null
  # -noreset: a server resets when its last client leaves, and a start that connects during
  # the reset would wait for it.
  MEASURE_UNDER_XVFB=1 exec xvfb-run -n 137 -a -s "-screen 0 1280x1024x24 -noreset" \
    "$PWD/bench/measure.sh" "$build" "$locale"
fi

export LC_ALL="$locale"
if ! locale 2>&1 | grep -q "LC_ALL=$locale" || locale 2>&1 | grep -q "Cannot set"; then
  echo "locale $locale is not available here" >&2
  exit 1
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
demo="$build/ui/hwmonitor-demo"
probe="$build/bench/ui/demo_measure"
prepare() { # directory: the sample board and factory files, polling every 2 s
  mkdir -p "$1"
  cp examples/hmhard.dat examples/default.dat "$1/"
  printf '// Please don'"'"'t edit and rename this file\r\nPollingInterval = 0\r\n' >"$1/user.dat"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

prepare "$work/start"
for run in $(seq "$starts"); do
  "$probe" "$demo" "$work/start" >"$work/start-$run.txt"
done
for run in $(seq "$cpu_runs"); do
  prepare "$work/cpu-$run"
  "$probe" "$demo" "$work/cpu-$run" 60 >"$work/cpu-$run.txt" &
done
wait

echo "$(file -b "$demo" | cut -d, -f1-2), locale $locale, Xvfb without window manager"
echo "start to mapped window:           $(cat "$work"/start-*.txt | awk '/start_to_window_ms/ { print $2 }' | median) ms (median of $starts)"
echo "resident memory 3 s after start:  $(cat "$work"/start-*.txt | awk '/resident_kib/ { print $2 }' | median) KiB (median of $starts)"
echo "CPU per minute, polling every 2 s: $(cat "$work"/cpu-*.txt | awk '/cpu_ms_over/ { print $2 }' | median) ms (median of $cpu_runs)"
"$build/bench/ui/ui_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_filter='BM_Tick' 2>/dev/null |
  awk '/_median/ { sub("_median", "", $1); printf "%-34s %s %s processor, %s %s wall (median of 5)\n", $1 ":", $4, $5, $2, $3 }'
