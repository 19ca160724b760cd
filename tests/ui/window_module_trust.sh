#!/usr/bin/env bash
# The window module is loaded only when it is a regular file of the program's own owner that
# nobody else may write to, reached without a link: otherwise the program says why on standard
# error and ends with 1 before any window. A copy of the demo and its module in a folder of
# their own is started without a display, so a module that is loaded fails on the display.
# Usage: window_module_trust.sh DEMO [EMULATOR...]. Needs root (to give the module away).
set -euo pipefail
demo=$1
shift
emulator=("$@")
[ "$(id -u)" = 0 ] || { echo "FAIL: needs root, to give the module to another owner"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL ($case): $*"; exit 1; }

install -m 0755 "$demo" "$work/hwmonitor-demo"
module=$(dirname "$demo")/hwmonitor-window.so
reset() {
  rm -f "$work/hwmonitor-window.so"
  install -m 0644 "$module" "$work/hwmonitor-window.so"
}
start() { # expected exit status, expected text on standard error
  local rc=0
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "${emulator[@]}" "$work/hwmonitor-demo") \
    >"$work/out" 2>"$work/err" || rc=$?
  [ "$rc" = "$1" ] || fail "exit status $rc, expected $1: $(cat "$work/err")"
  grep -qF "$2" "$work/err" || fail "stderr: $(cat "$work/err"), expected: $2"
}
refused() { start 1 "hwmonitor-demo: can't load the window from $work/hwmonitor-window.so: $1"; }

case="trusted module"; reset
start 1 "Can't open display" # loaded: the window's own failure without a display
case="group-writable"; reset; chmod g+w "$work/hwmonitor-window.so"
refused "others than its owner may write to it"
case="world-writable"; reset; chmod o+w "$work/hwmonitor-window.so"
refused "others than its owner may write to it"
case="another owner"; reset; chown nobody "$work/hwmonitor-window.so"
refused "its owner is not the program's"
case="a link"; reset; mv "$work/hwmonitor-window.so" "$work/real.so"
ln -s real.so "$work/hwmonitor-window.so"
refused "Too many levels of symbolic links"
case="missing"; rm -f "$work/hwmonitor-window.so"
refused "No such file or directory"
case="not a module"; reset; cp "$work/hwmonitor-demo" "$work/hwmonitor-window.so"
start 1 "cannot dynamically load position-independent executable"
echo "the window module is loaded only when trusted"
