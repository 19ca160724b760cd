#!/usr/bin/env python3
"""Judges what the emulated old PC of tools/test-i386-machine.sh reported.

Usage: check.py BOARD_FILE SETTINGS_FILE FACTS_FILE. The guest used both files; FACTS_FILE
holds the guest's "@@ " lines. The nine values expected for the monitor the guest presents (every register reading 0xFF) are worked
out here from the board file, in exact rational arithmetic rounded as IEEE 754 defines it
(tools/make_number_tables.py), never with this machine's floating point. Prints every
mismatch and exits 1 if there was one.
"""

import json
import os
import re
import sys
from fractions import Fraction

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from make_number_tables import HUNDREDTH, NOMINALS, divider_volts, to_double, to_single  # noqa: E402,E501

RAW = 0xFF  # every register of the presented window: its ports are unassigned
WINDOW = 0xE800
NOT_INITIALISED = "Hardware Monitor Error! Hardware Monitor doesn't be initialized by your BIOS !!"
REFUSED = "Can't get access to the monitoring hardware: Operation not permitted."
PRESENTED_PCI = "0000:00:02.0"
PRESENTED_CONFIG = "/sys/devices/pci0000:00/%s/config" % PRESENTED_PCI
FAN_PINS = {1: (0x29, 0x30, 4), 2: (0x2A, 0xC0, 6)}  # count register, divisor mask, shift


def key_values(path):
    """The keys of a key = value file, as the program's reader takes them (upper case)."""
    keys = {}
    with open(path, encoding="latin-1") as lines:
        for line in lines:
            match = re.match(r"^(\S+) = (\S+)", line)
            if match:
                keys[match.group(1).upper()] = match.group(2)
    return keys


def celsius(raw):
    # Raw values outside 15-243 have no entry of their own in the table: 0 degrees.
    assert raw < 15 or raw > 243, "only the out-of-table raw values are worked out here"
    return 0


def fan_rpm(divisor_byte, count, pin):
    _, mask, shift = FAN_PINS[pin]
    exponent = (divisor_byte & mask) >> shift
    return 0 if count == 0 else (1310700 // 2**exponent) // count


def expected_readings(keys):
    resistor = {name: to_single(to_double(Fraction(keys[name]))) for name in ("R1", "R2", "R3", "R4")}
    core_raw = RAW + 256 if RAW <= 64 else RAW
    return {
        "cpu_temp": celsius(RAW),
        "sys_temp": celsius(RAW),
        "cpu_fan": fan_rpm(RAW, RAW, int(keys["CPU_FAN_PIN"])),
        "sys_fan": fan_rpm(RAW, RAW, int(keys["SYSTEM_FAN_PIN"])),
        "vcore": divider_volts(core_raw, 4, 1),
        "v2_5": divider_volts(RAW, 4, 1),
        "v3_3": divider_volts(RAW, 3, 2),
        "v5": divider_volts(RAW, resistor["R4"], resistor["R3"]),
        "v12": divider_volts(RAW, resistor["R2"], resistor["R1"]),
    }


def expected_alarms(expected, settings):
    """Which alarm is armed (the settings file) and which holds (the readings): a temperature
    over its limit, a fan at 0 RPM, a rail outside the band (the limit times 0.01f rounded to
    single precision, times the nominal volts in double precision)."""
    assert settings["TEMPTYPE"] == "0", "the limits are compared in degrees Celsius here"
    high = to_single(int(settings["VOLTAGEHIGHLIMIT"]) * HUNDREDTH)
    low = to_single(int(settings["VOLTAGELOWLIMIT"]) * HUNDREDTH)
    rails_out = any(to_single(expected[name]) > to_double(high * nominal)
                    or to_single(expected[name]) < to_double(low * nominal)
                    for name, nominal in zip(("v2_5", "v3_3", "v5", "v12"), NOMINALS))
    holds = {"cpu_overheat": expected["cpu_temp"] > int(settings["CPUOVERTEMP"]),
             "system_overheat": expected["sys_temp"] > int(settings["SYSOVERTEMP"]),
             "cpu_fan": expected["cpu_fan"] == 0, "system_fan": expected["sys_fan"] == 0,
             "voltage": rails_out}
    keys = {"cpu_overheat": "CPUOVERALARM", "system_overheat": "SYSOVERALARM",
            "cpu_fan": "CPUFANALARM", "system_fan": "SYSFANALARM", "voltage": "VOLTABNOMALALARM"}
    return {name: {"armed": settings[keys[name]] != "0", "holds": held}
            for name, held in holds.items()}


def fixed(value, decimals):
    """value (a Fraction) with `decimals` decimals, rounded to nearest, ties to even."""
    scaled = abs(value) * 10**decimals
    whole = scaled.numerator // scaled.denominator
    rest = scaled - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    digits = str(whole).rjust(decimals + 1, "0")
    sign = "-" if value < 0 and whole != 0 else ""
    return sign + digits[:-decimals] + "." + digits[-decimals:] if decimals else sign + digits


class Facts:
    def __init__(self, path):
        with open(path, encoding="utf-8", errors="replace") as lines:
            self.lines = [line.rstrip("\n")[3:] for line in lines if line.startswith("@@ ")]

    def values(self, kind, case=None):
        """The rest of every line that begins with the kind (and the case), in order."""
        words = [kind] + ([case] if case else [])
        found = []
        for line in self.lines:
            parts = line.split(" ", len(words))
            if parts[: len(words)] == words:
                found.append(parts[len(words)] if len(parts) > len(words) else "")
        return found

    def one(self, kind, case=None):
        found = self.values(kind, case)
        return found[0] if len(found) == 1 else None


class Judge:
    def __init__(self):
        self.failures = 0

    def expect(self, what, actual, expected):
        if actual != expected:
            print("FAIL: %s is %r, expected %r" % (what, actual, expected))
            self.failures += 1

    def holds(self, what, condition):
        if not condition:
            print("FAIL: " + what)
            self.failures += 1


def main():
    keys = key_values(sys.argv[1])
    settings = key_values(sys.argv[2])
    facts = Facts(sys.argv[3])
    judge = Judge()
    judge.holds("the guest ran to its end", facts.one("end") == "")
    flags = (facts.one("flags") or "").split()
    judge.holds("the guest's processor has no SSE: %s" % " ".join(flags),
                flags and not any(flag.startswith("sse") for flag in flags))
    getcap = (facts.one("getcap") or " ").rsplit(" ", 1)
    judge.expect("the file capabilities set in the guest",
                 (getcap[0], sorted(re.split(r"[,=]", getcap[1]))),
                 ("/usr/libexec/hwmonitor/hwmonitor", ["cap_sys_admin", "cap_sys_rawio", "ep"]))

    for case in ("no-monitor-root", "no-monitor-capability"):
        judge.expect(case + ": exit status", facts.one("exit", case), "3")
        judge.expect(case + ": error", facts.values("err", case), [NOT_INITIALISED])
        judge.expect(case + ": output", facts.values("out", case), [])

    judge.expect("refused: exit status", facts.one("exit", "refused"), "3")
    judge.holds("refused: the error names the refusal: %r" % facts.values("err", "refused"),
                any(REFUSED in line for line in facts.values("err", "refused")))

    expected = expected_readings(keys)
    # 2 when an armed alarm holds, otherwise 0.
    alarms = expected_alarms(expected, settings)
    exit_status = "2" if any(a["armed"] and a["holds"] for a in alarms.values()) else "0"
    for case, uid, gid, bounding in (("monitor-root", "0", "0", "0000000000000000"),
                                     ("monitor-capability", "1000", "1000", None)):
        judge.expect(case + ": exit status", facts.one("exit", case), exit_status)
        judge.expect(case + ": error", facts.values("err", case), [])
        judge.expect(case + ": waited to write", facts.one("wait", case), "pipe_write")
        status = dict(line.split(": ", 1) if ": " in line else (line.rstrip(":"), "")
                      for line in facts.values("status", case))
        judge.expect(case + ": Uid", status.get("Uid"), " ".join([uid] * 4))
        judge.expect(case + ": Gid", status.get("Gid"), " ".join([gid] * 4))
        for capability_set in ("CapInh", "CapPrm", "CapEff", "CapAmb"):
            judge.expect(case + ": " + capability_set, status.get(capability_set),
                         "0000000000000000")
        if bounding:
            judge.expect(case + ": CapBnd", status.get("CapBnd"), bounding)
        judge.expect(case + ": NoNewPrivs", status.get("NoNewPrivs"), "1")
        configs = [fd for fd in facts.values("fd", case) if fd.endswith("/config")]
        judge.expect(case + ": configuration files kept open", configs, [PRESENTED_CONFIG])
        check_output(judge, case, facts.values("out", case), expected)
        json_case = case + "-json"
        judge.expect(json_case + ": exit status", facts.one("exit", json_case), exit_status)
        judge.expect(json_case + ": error", facts.values("err", json_case), [])
        check_json(judge, json_case, facts.values("out", json_case), expected, settings)

    if judge.failures:
        return 1
    print("The emulated old PC: no SSE; every start as expected; the nine values of raw 0x%02X "
          "exact; guest uptime %s s." % (RAW, facts.one("uptime")))
    return 0


def check_output(judge, case, lines, expected):
    """The text output: one "label: value unit" line per reading, in the dialog's order, the
    value as the dialog shows it (whole degrees and revolutions, volts with two decimals)."""
    shown = [str(expected[name]) for name in ("cpu_temp", "sys_temp", "cpu_fan", "sys_fan")]
    for name in ("vcore", "v2_5", "v3_3", "v5", "v12"):
        # The rails are shown from their single-precision values: at two decimals the same.
        assert fixed(expected[name], 2) == fixed(to_single(expected[name]), 2)
        shown.append(fixed(expected[name], 2))
    values = [line.split(":", 1)[1].split()[0] for line in lines if ":" in line]
    judge.expect(case + ": the values shown", values, shown)


def check_json(judge, case, lines, expected, settings):
    """The JSON output: its numbers taken as the exact decimal fractions they write, never
    through this machine's floating point; a volt value must name exactly the expected double."""
    try:
        document = json.loads("\n".join(lines), parse_float=Fraction)
    except ValueError as error:
        judge.holds("%s: output is JSON (%s): %r" % (case, error, lines), False)
        return
    judge.expect(case + ": read", document.get("read"), True)
    judge.expect(case + ": error", document.get("error"), None)
    judge.expect(case + ": source", document.get("source"), {"kind": "real", "pci": PRESENTED_PCI})
    readings = document.get("readings", {})
    pairs = {
        "cpu_temp": ("temperature_celsius", "cpu"), "sys_temp": ("temperature_celsius", "system"),
        "cpu_fan": ("fan_rpm", "cpu"), "sys_fan": ("fan_rpm", "system"),
        "vcore": ("voltage_volts", "vcore"), "v2_5": ("voltage_volts", "v2_5"),
        "v3_3": ("voltage_volts", "v3_3"), "v5": ("voltage_volts", "v5"),
        "v12": ("voltage_volts", "v12"),
    }
    for name, (group, key) in pairs.items():
        value = readings.get(group, {}).get(key)
        what = "%s: %s.%s" % (case, group, key)
        if isinstance(expected[name], int):
            judge.expect(what, value, expected[name])
        elif not isinstance(value, (int, Fraction)):
            judge.holds("%s is %r, not a number" % (what, value), False)
        elif name == "vcore":  # a double
            judge.expect(what + " (as a double)", float(to_double(Fraction(value))),
                         float(expected[name]))
        else:  # the rails are written in single precision, as the alarms compare them
            judge.expect(what + " (as a float)", float(to_single(Fraction(value))),
                         float(to_single(expected[name])))
    judge.expect(case + ": alarms", document.get("alarms"), expected_alarms(expected, settings))


if __name__ == "__main__":
    sys.exit(main())
