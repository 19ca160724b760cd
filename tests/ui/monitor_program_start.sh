#!/usr/bin/env bash
# The two programs as built, started from a working folder with the sample files on the test
# run's X display: the demo must map its monitor dialog and keep running; the real program,
# on a machine without the monitoring function or without port access, must map its one
# start-up box. Each is then ended. A cross build passes its emulator, and both run on it,
# with the toolkit and C++ runtime they link statically.
# Usage: programs_start.sh DEMO MONITOR EXAMPLES_DIR [EMULATOR...]
set -euo pipefail
demo=$(realpath "$1") monitor=$(realpath "$2") examples=$3
shift 3
emulator=("$@")
[ -n "${DISPLAY:-}" ] || { echo "FAIL: no X display to start the programs on"; exit 1; }
command -v xwininfo >/dev/null || { echo "FAIL: xwininfo (x11-utils) is missing"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/hwmon-start.XXXXXX")
pid=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$examples/hmhard.dat" "$examples/default.dat" "$work/"
failures=0

# expect_window NAME PROGRAM TITLE: starts it, waits for its mapped top-level window of that
# title and class, checks that it still runs, ends it.
expect_window() {
  local name=$1 program=$2 title=$3 class id=""
  class="(\"$(basename "$program")\" \"$(basename "$program" | sed 's/^h/H/')\")"
  (cd "$work" && exec "${emulator[@]}" "$program") >"$work/$name.log" 2>&1 &
  pid=$!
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
    echo "FAIL: $name mapped no window \"$title\" $class: $(cat "$work/$name.log")"
    failures=$((failures + 1))
  elif ! kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: $name ended with its window open: $(cat "$work/$name.log")"
    failures=$((failures + 1))
  else
    echo "$name: window $id \"$title\" $class mapped"
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

expect_window demo "$demo" "Hardware Monitoring System"
expect_window monitor "$monitor" "Hardware Monitor"
[ "$failures" = 0 ]
