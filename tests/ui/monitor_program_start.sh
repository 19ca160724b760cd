#!/usr/bin/env bash
# The real program as built, started from a working folder with the sample files on the test
# run's X display, on a machine without the monitoring function or without port access: it
# must map its one start-up box and keep it open until it is ended. A cross build passes its
# emulator, and the program runs on it, with the toolkit and C++ runtime it links statically.
# Usage: monitor_program_start.sh MONITOR EXAMPLES_DIR [EMULATOR...]
set -euo pipefail
monitor=$(realpath "$1") examples=$2
shift 2
emulator=("$@")
title="Hardware Monitor" class='("hwmonitor" "Hwmonitor")'
[ -n "${DISPLAY:-}" ] || { echo "FAIL: no X display to start the program on"; exit 1; }
command -v xwininfo >/dev/null || { echo "FAIL: xwininfo (x11-utils) is missing"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/hwmon-start.XXXXXX")
pid=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$examples/hmhard.dat" "$examples/default.dat" "$work/"

(cd "$work" && exec "${emulator[@]}" "$monitor") >"$work/log" 2>&1 &
pid=$!
id=""
for _ in $(seq 300); do
  id=$(xwininfo -root -children | awk -v title="\"$title\":" -v class="$class" \
    'index($0, title) && index($0, class) { print $1; exit }')
  if [ -n "$id" ] && xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
    break
  fi
  id=""
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$id" ]; then
  echo "FAIL: no window \"$title\" $class mapped: $(cat "$work/log")"
  exit 1
fi
kill -0 "$pid" 2>/dev/null || { echo "FAIL: ended with its box open: $(cat "$work/log")"; exit 1; }
echo "window $id \"$title\" $class mapped"
