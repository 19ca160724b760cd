#!/usr/bin/env bash
# The service and timer that feed the node exporter: valid for systemd, the timer every 30 s,
# and the service's sandbox rated at most 2.0 by systemd-analyze. Arguments: the folder with
# the units, and the program the service starts (the installed one when empty).
set -euo pipefail
units=$1 program=${2:-}
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
service=$units/hwmonitor-metrics.service
timer=$units/hwmonitor-metrics.timer
if [ -n "$program" ]; then
  # From the build tree: the same units, starting the program just built.
  sed "s#/usr/libexec/hwmonitor/hwmonitor#$program#" "$service" >"$work/hwmonitor-metrics.service"
  cp "$timer" "$work/"
  service=$work/hwmonitor-metrics.service
  timer=$work/hwmonitor-metrics.timer
fi
systemd-analyze verify --man=no "$service" "$timer" || fail "systemd-analyze verify"
grep -qx 'OnUnitActiveSec=30s' "$timer" || fail "the timer does not run every 30 s"
grep -qx 'ExecStart=[^ ]*/hwmonitor --format=openmetrics --output=/var/lib/prometheus/node-exporter/hwmonitor.prom' \
  "$service" || fail "ExecStart"
grep -qx 'WorkingDirectory=/etc/hwmonitor' "$service" || fail "WorkingDirectory"
grep -qx 'CapabilityBoundingSet=CAP_SYS_ADMIN CAP_SYS_RAWIO' "$service" || fail "capabilities"
rating=$(cd "$work" && systemd-analyze security --offline=true "$service" 2>&1 |
  sed -n 's/^.*Overall exposure level for [^:]*: \([0-9.]*\) .*$/\1/p')
[ -n "$rating" ] || fail "no exposure level"
awk -v r="$rating" 'BEGIN { exit !(r <= 2.0) }' || fail "exposure level $rating above 2.0"
echo "units: verified, exposure level $rating"
