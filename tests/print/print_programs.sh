#!/usr/bin/env bash
# The programs in print mode, as a terminal, a script, a monitoring check and the node
# exporter's textfile collector use them. Arguments: the demo, the real program, the
# folder with the example files, then a cross build's emulator, which the programs run on.
set -euo pipefail
demo_path=$1 real_path=$2 examples=$3
shift 3
demo=("$@" "$demo_path") real=("$@" "$real_path")
unset DISPLAY WAYLAND_DISPLAY
work=$(mktemp -d)
exporter_pid=""
cleanup() {
  if [ -n "$exporter_pid" ]; then kill "$exporter_pid" 2>/dev/null || true; wait "$exporter_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"
cp "$examples/hmhard.dat" "$examples/default.dat" .

# Runs the demo with the arguments given; sets out, err and rc.
run() { set +e; "$@" >"$work/out" 2>"$work/err"; rc=$?; set -e; out=$(cat "$work/out"); err=$(cat "$work/err"); }
expect_rc() { [ "$rc" = "$1" ] || fail "$2: exit status $rc, expected $1 (stderr: $err)"; }

# Terminal: nine lines, exit 0, nothing on stderr.
run "${demo[@]}" --print
expect_rc 0 "--print"
[ "$(wc -l <"$work/out")" = 9 ] || fail "--print wrote $(wc -l <"$work/out") lines"
[ -z "$err" ] || fail "--print wrote to stderr: $err"
grep -Eq '^CPU temperature: +[0-9]+ C$' "$work/out" || fail "no CPU temperature line: $out"
grep -Eq '^12 V: +1[12]\.[0-9]{2} V$' "$work/out" || fail "no 12 V line: $out"

# JSON: parses, schema 1, every reading a number.
run "${demo[@]}" --format=json
expect_rc 0 "--format=json"
python3 - "$work/out" <<'PY' || fail "JSON: $out"
import json, sys
d = json.load(open(sys.argv[1]))
assert d["schema"] == 1 and d["read"] is True and d["error"] is None
assert d["source"] == {"kind": "demo", "pci": "0000:00:07.4"}
r = d["readings"]
assert set(r["temperature_celsius"]) == {"cpu", "system"}
assert set(r["fan_rpm"]) == {"cpu", "system"}
assert set(r["voltage_volts"]) == {"vcore", "v2_5", "v3_3", "v5", "v12"}
for group in r.values():
    for v in group.values():
        assert isinstance(v, (int, float))
assert d["settings"]["unit"] == "celsius"
assert set(d["alarms"]) == {"cpu_overheat", "system_overheat", "cpu_fan", "system_fan", "voltage"}
for a in d["alarms"].values():
    assert set(a) == {"armed", "holds"}
PY

# Check: OK with exit 0; an armed alarm that holds makes it CRITICAL with exit 2, and the text
# marks it.
run "${demo[@]}" --check
expect_rc 0 "--check"
[[ $out == "HWMONITOR OK - "*" | cpu_temperature="* ]] || fail "check line: $out"
printf '%s\r\n' "// Please don't edit and rename this file" "CpuOverTemp = 0" "CpuOverAlarm = 1" \
  "TempType = 1" >user.dat
run "${demo[@]}" --check
expect_rc 2 "--check with an alarm"
[[ $out == "HWMONITOR CRITICAL - CPU over-heat | cpu_temperature="*";;~:0 "* ]] || fail "critical line: $out"
run "${demo[@]}" --print
expect_rc 2 "--print with an alarm"
grep -Eq '^CPU temperature: +[0-9]+ F  ALARM: CPU over-heat$' "$work/out" || fail "alarm mark: $out"
rm user.dat

# Usage errors: exit 3, a line naming the problem and the hint, nothing read or written.
for args in "--bogus" "--format=xml" "--check --format=json" "--print extra" "--output"; do
  # shellcheck disable=SC2086
  run "${demo[@]}" $args
  expect_rc 3 "$args"
  [ -z "$out" ] || fail "$args wrote to stdout"
  [ "$(wc -l <"$work/err")" = 2 ] || fail "$args: $err"
  [[ $err == "hwmonitor-demo: "*$'\n'"Try 'hwmonitor-demo --help' for more information." ]] || fail "$args: $err"
done
run "${demo[@]}" --help
expect_rc 0 "--help"
[[ $out == "Usage: hwmonitor-demo [OPTION]..."* ]] || fail "--help: $out"
run "${demo[@]}" --version
expect_rc 0 "--version"
[[ $out == "hwmonitor-demo (Hardware Monitor) "* ]] || fail "--version: $out"

# --output: atomic, mode 0644 whatever the umask, an old file of other mode replaced.
printf 'old' >metrics.prom
chmod 600 metrics.prom
(umask 077 && "${demo[@]}" --format=openmetrics --output metrics.prom) || fail "--output"
[ "$(stat -c %a metrics.prom)" = 644 ] || fail "mode $(stat -c %a metrics.prom)"
(umask 077 && "${demo[@]}" --format=json --output=new.json) || fail "--output new file"
[ "$(stat -c %a new.json)" = 644 ] || fail "new file mode $(stat -c %a new.json)"
grep -q '^hwmonitor_read_success 1$' metrics.prom || fail "metrics file"
leftovers=(*.tmp)
[ ! -e "${leftovers[0]}" ] || fail "temporary file left: ${leftovers[*]}"
run "${demo[@]}" --print --output "$work/no/such/dir/x"
expect_rc 3 "--output into a missing folder"
[[ $err == "hwmonitor-demo: can't write $work/no/such/dir/x: "* ]] || fail "output error: $err"

# Never the display: even with DISPLAY set, no X socket is opened or connected to, and neither
# the window module nor any X library is loaded.
if command -v strace >/dev/null; then
  # The leak checker of a sanitizer build cannot run under a tracer: it would fail the run.
  DISPLAY=:0 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    strace -f -qq -e trace=connect,openat -o "$work/trace" "${demo[@]}" --print >/dev/null
  if grep -E 'X11-unix|Xauthority|connect\(' "$work/trace"; then fail "print mode touched X"; fi
  if grep -E 'hwmonitor-window|libX|libfltk|libfontconfig' "$work/trace"; then
    fail "print mode loaded the window"
  fi
  grep -q 'libc\.so' "$work/trace" || fail "the trace shows no library loaded: not understood"
fi

# Refused: no board file. One line on stderr, the same text as the box; exit 3; a valid
# exposition that says so.
mkdir refused && cd refused
run "${demo[@]}" --print
expect_rc 3 "--print without hmhard.dat"
[ "$err" = "Hardware Monitor Error! Can't find 'hmhard.dat' file or file damaged !!" ] || fail "refusal: $err"
[ -z "$out" ] || fail "refusal wrote to stdout: $out"
run "${demo[@]}" --check
expect_rc 3 "--check without hmhard.dat"
[ "$out" = "HWMONITOR UNKNOWN - Hardware Monitor Error! Can't find 'hmhard.dat' file or file damaged !!" ] || fail "unknown: $out"
"${demo[@]}" --format=openmetrics --output "$work/refused.prom" 2>/dev/null && fail "refused read exit 0"
grep -q '^hwmonitor_read_success 0$' "$work/refused.prom" || fail "refused exposition"
cd ..

# The real program on this machine: no monitor function here, so a refusal with exit 3.
if [ -x "$real_path" ]; then
  run "${real[@]}" --print
  expect_rc 3 "hwmonitor --print"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "hwmonitor refusal: $err"
  [[ $err == "Hardware Monitor Error! "* ]] || fail "hwmonitor refusal: $err"
  run "${real[@]}" --bogus
  expect_rc 3 "hwmonitor --bogus"
fi

# The node exporter's textfile collector reads what the demo writes.
exporter=$(command -v prometheus-node-exporter || true)
if [ -z "$exporter" ]; then
  echo "prometheus-node-exporter is not installed" >&2
  exit 1
fi
mkdir textfiles
"${demo[@]}" --print --format=openmetrics --output textfiles/hwmonitor.prom
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$exporter" --web.listen-address="127.0.0.1:$port" --collector.disable-defaults \
  --collector.textfile --collector.textfile.directory="$work/textfiles" >"$work/exporter.log" 2>&1 &
exporter_pid=$!
scrape() {
  python3 - "$port" <<'PY'
import sys, time, urllib.request
for _ in range(100):
    try:
        print(urllib.request.urlopen("http://127.0.0.1:%s/metrics" % sys.argv[1], timeout=2).read().decode())
        break
    except OSError:
        time.sleep(0.1)
else:
    sys.exit("no answer")
PY
}
compare() { # file: every sample in it is scraped with the same value; no scrape error
  python3 - "$1" "$work/scraped" <<'PY'
import re, sys
def samples(path):
    out = {}
    for line in open(path):
        if line.startswith("#") or not line.strip():
            continue
        name, value = line.rsplit(" ", 1)
        # Label order is the writer's; an empty label is no label.
        if "{" in name:
            base, labels = name[:-1].split("{", 1)
            pairs = sorted(p for p in re.findall(r'(\w+="[^"]*")', labels) if not p.endswith('=""'))
            name = base + ("{" + ",".join(pairs) + "}" if pairs else "")
        out[name] = float(value)
    return out
written = samples(sys.argv[1])
scraped = samples(sys.argv[2])
assert written, "nothing written"
for name, value in written.items():
    assert name in scraped, "missing " + name
    assert scraped[name] == value, "%s: %r != %r" % (name, scraped[name], value)
extra = [n for n in scraped if n.startswith("hwmonitor_") and n not in written]
assert not extra, "unexpected %s" % extra
assert scraped["node_textfile_scrape_error"] == 0, "scrape error"
PY
}
scrape >"$work/scraped" || fail "node exporter did not answer: $(cat "$work/exporter.log")"
compare textfiles/hwmonitor.prom || fail "scrape of a reading"
grep -q '^hwmonitor_voltage_volts{rail="v12"}' "$work/scraped" || fail "no 12 V rail"
(cd refused && "${demo[@]}" --format=openmetrics --output ../textfiles/hwmonitor.prom 2>/dev/null) && fail "refused exit 0"
scrape >"$work/scraped"
compare textfiles/hwmonitor.prom || fail "scrape of a refused read"
grep -q '^hwmonitor_read_success 0$' "$work/scraped" || fail "refusal not scraped"
echo "print mode: all checks passed"
