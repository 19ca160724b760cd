#!/usr/bin/env bash
# Measures the demo program as a user meets it, under its own Xvfb (no window manager, which
# would delay and reparent the window), in one locale, and prints medians:
#   - start to mapped window: from exec to the X server mapping the window (11 starts);
#   - resident memory (VmRSS) 3 s after start, the first tick done (the same 11 starts);
#   - processor time per minute of polling every 2 s (5 runs of 60 s side by side);
#   - one tick, and one tick with its redraw (Google Benchmark, median of 5 repetitions);
#   - the floors beside them (see measure_floor_* below): a bare Xlib program mapping a
#     window of the dialog's size, started in turn with the demo, and the same program
#     waking every 2 s, idle or changing a rectangle; the ratios of the demo to the floors;
#   - the print mode (see measure_print_mode below): wall time and peak memory of
#     `hwmonitor-demo --print` beside a static "hello world" built with the same flags.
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
  cmake --build "$build" --target hwmonitor-demo demo_measure ui_bench bare_window >/dev/null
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
demo="$build/programs/hwmonitor-demo"
probe="$build/bench/ui/demo_measure"
prepare() { # directory: the sample board and factory files, polling every 2 s
  mkdir -p "$1"
  cp examples/hmhard.dat examples/default.dat "$1/"
  printf '// Please don'"'"'t edit and rename this file\r\nPollingInterval = 0\r\n' >"$1/user.dat"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }


# --- Floors: what the machine allows, measured in the same run ---------------------------
floor="$build/bench/floor/bare_window"
floor_size="" # the demo's window, as the first start mapped it
# One start of the bare window after each start of the demo, so both meet the same load.
measure_floor_start() { # run
  if [ -z "$floor_size" ]; then
    floor_size="$(awk '/window_size/ { print $2, $3 }' "$work/start-1.txt")"
  fi
  # shellcheck disable=SC2086 # width and height are two arguments
  "$probe" "$floor" "$work/start" 0 $floor_size >"$work/floor-start-$1.txt"
}
# The bare window waking every 2 s beside the demo's polling, over the same minute: once doing
# nothing, once changing a small rectangle each time, as a program showing readings must.
measure_floor_cpu() { # run
  # shellcheck disable=SC2086
  "$probe" "$floor" "$work/start" 60 $floor_size 2000 >"$work/floor-cpu-$1.txt" &
  sleep 0.2
  # shellcheck disable=SC2086
  "$probe" "$floor" "$work/start" 60 $floor_size 2000 draw >"$work/floor-draw-$1.txt" &
}
report_floors() {
  local demo_start floor_start cpu_ms tick_us floor_wake_us floor_draw_us bench_us
  demo_start="$(cat "$work"/start-*.txt | awk '/start_to_window_ms/ { print $2 }' | median)"
  floor_start="$(cat "$work"/floor-start-*.txt | awk '/start_to_window_ms/ { print $2 }' | median)"
  cpu_ms="$(cat "$work"/cpu-*.txt | awk '/cpu_ms_over/ { print $2 }' | median)"
  tick_us="$(awk -v ms="$cpu_ms" 'BEGIN { printf "%.1f", ms * 1000 / 30 }')"
  floor_wake_us="$(cat "$work"/floor-cpu-*.txt | awk '/cpu_ms_over/ { print $2 * 1000 / 30 }' | median)"
  floor_draw_us="$(cat "$work"/floor-draw-*.txt | awk '/cpu_ms_over/ { print $2 * 1000 / 30 }' | median)"
  bench_us="$(awk '/BM_TickAndRedraw_median/ { v = $4; if ($5 == "ns") v /= 1000; if ($5 == "ms") v *= 1000; print v }' "$work/bench.txt")"
  echo "floor: bare Xlib window of ${floor_size/ /x} pixels, same server, same run"
  awk -v d="$demo_start" -v f="$floor_start" -v n="$starts" 'BEGIN {
    printf "  start to mapped window:          %.2f ms demo, %.2f ms floor (medians of %d, in turn); ratio %.1f\n", d, f, n, d / f }'
  awk -v t="$tick_us" -v b="$bench_us" -v w="$floor_wake_us" -v d="$floor_draw_us" -v n="$cpu_runs" 'BEGIN {
    printf "  processor time per 2-s tick:     %.1f us (CPU per minute / 30, median of %d)\n", t, n
    printf "  the tick'"'"'s own work (benchmark): %.1f us (tick with its redraw, warm); ratio %.1f\n", b, t / b
    printf "  a bare wake-up (floor):          %.1f us idle, %.1f us drawing a rectangle (medians of %d); ratio %.1f\n", w, d, n, t / d }'
}
# ------------------------------------------------------------------------------------------

# --- Print mode: one reading on the simulated board beside a static "hello world" built
# with the same flags, started in turn (201 pairs); medians of wall time and peak memory.
measure_print_mode() {
  cmake --build "$build" --target print_measure print_floor_hello >/dev/null
  prepare "$work/print"
  (cd "$work/print" && "$build/bench/print/print_measure" 201 "$demo" --print -- \
    "$build/bench/print/print_floor_hello") >"$work/print.txt"
  awk '{ v[$1] = $2 } END {
    printf "print mode, wall time:            %.2f ms hwmonitor-demo --print, %.2f ms static hello; ratio %.1f (medians of 201, in turn)\n", v["a_wall_ms"], v["b_wall_ms"], v["a_wall_ms"] / v["b_wall_ms"]
    printf "print mode, peak resident memory: %d KiB hwmonitor-demo --print, %d KiB static hello\n", v["a_peak_rss_kib"], v["b_peak_rss_kib"] }' "$work/print.txt"
}
# ------------------------------------------------------------------------------------------

prepare "$work/start"
for run in $(seq "$starts"); do
  "$probe" "$demo" "$work/start" >"$work/start-$run.txt"
  measure_floor_start "$run"
done
for run in $(seq "$cpu_runs"); do
  prepare "$work/cpu-$run"
  "$probe" "$demo" "$work/cpu-$run" 60 >"$work/cpu-$run.txt" &
  sleep 0.2 # spread the ticks, so that no two runs wake at the same moment
  measure_floor_cpu "$run"
  sleep 0.2
done
wait

echo "$(file -b "$demo" | cut -d, -f1-2), locale $locale, Xvfb without window manager"
echo "start to mapped window:           $(cat "$work"/start-*.txt | awk '/start_to_window_ms/ { print $2 }' | median) ms (median of $starts)"
echo "resident memory 3 s after start:  $(cat "$work"/start-*.txt | awk '/resident_kib/ { print $2 }' | median) KiB (median of $starts)"
echo "CPU per minute, polling every 2 s: $(cat "$work"/cpu-*.txt | awk '/cpu_ms_over/ { print $2 }' | median) ms (median of $cpu_runs)"
"$build/bench/ui/ui_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_filter='BM_Tick' 2>/dev/null | tee "$work/bench.txt" |
  awk '/_median/ { sub("_median", "", $1); printf "%-34s %s %s processor, %s %s wall (median of 5)\n", $1 ":", $4, $5, $2, $3 }'
report_floors
measure_print_mode
