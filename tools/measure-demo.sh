#!/usr/bin/env bash
# Measures the demo as a user meets it, on a Release build: time from start to the window
# being mapped and resident memory (median of 7 starts), processor time over a minute of
# polling at 2 seconds (median of 3 runs side by side), and the dialog's own benchmarks (one
# tick, one RefreshDisplay). Targets: start under 20 ms, under 10 MB resident, under 10 ms of
# processor time per minute. Needs no desktop: it runs itself under xvfb-run when there is
# no display (a window manager would also delay and reparent the window).
# Usage: tools/measure-demo.sh [BUILD_DIR]   (default: build-measure)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-measure}"

if [ -z "${MEASURE_UNDER_XVFB:-}" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target hwmonitor-demo demo_measure ui_bench >/dev/null
  MEASURE_UNDER_XVFB=1 exec xvfb-run -n 80 -a -s "-screen 0 1280x1024x24" "$0" "$build"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
demo="$PWD/$build/ui/hwmonitor-demo"
prepare() { # directory
  mkdir -p "$1"
  cp examples/hmhard.dat examples/default.dat "$1/"
  printf '// Please don'"'"'t edit and rename this file\r\nPollingInterval = 0\r\n' >"$1/user.dat"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

prepare "$work/start"
for run in 1 2 3 4 5 6 7; do
  "$build/bench/ui/demo_measure" "$demo" "$work/start" >"$work/start-$run.txt"
done
for run in 1 2 3; do
  prepare "$work/cpu-$run"
  "$build/bench/ui/demo_measure" "$demo" "$work/cpu-$run" 60 >"$work/cpu-$run.txt" &
done
wait

echo "start to window (ms), median of 7:  $(cat "$work"/start-*.txt | awk '/start_to_window_ms/ { print $2 }' | median)"
echo "resident memory (KiB), median of 7: $(cat "$work"/start-*.txt | awk '/resident_kib/ { print $2 }' | median)"
echo "CPU over 60 s at 2 s (ms), median of 3: $(cat "$work"/cpu-*.txt | awk '/cpu_ms_over/ { print $2 }' | median)"
"$build/bench/ui/ui_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true |
  grep -E "Benchmark|median"
