#!/usr/bin/env bash
# End to end, from outside: hwmonitor's real start (only the port request replaced, see
# PrivilegeDropProbe.cpp) is started four ways and inspected once it has dropped, when it
# would open its window:
#   1. with real file capabilities (setcap), by an unprivileged user;
#   2. as root with sudo's variables; 3. as root with pkexec's; 4. as plain root.
# Checked: the ids, groups and every capability set in /proc/PID/status, no_new_privs, the
# environment, the one configuration file kept open, the port request made while privileged,
# and that another process of the same user cannot PTRACE_ATTACH to it.
# Usage: drop_end_to_end.sh PROBE PTRACE_ATTEMPT [EMULATOR...]. Needs root; exits 77
# (skipped) without it. A cross build passes its emulator, and the probe runs on it: the file
# capabilities then go on a copy of the emulator, the program the kernel starts, and the probe
# drops them through the emulator's system calls. PTRACE_ATTEMPT runs natively either way: it
# only asks the kernel, and a traced emulator shows what the probe made of itself.
set -euo pipefail
probe=$1 attempt=$2
shift 2
emulator=("$@")
if [ "$(id -u)" != 0 ]; then
  echo "needs root: to set file capabilities and to start the probe as another user"
  exit 77
fi
for tool in setcap setpriv useradd userdel groupadd groupdel getent flock; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing"; exit 1; }
done

# One run at a time on a machine: the runs share the test user and the setting below.
exec 9<"$0"
flock 9

# An unprivileged user with a supplementary group of its own, which the drop must keep;
# both are removed again on exit.
user=hwmon-e2e extra=hwmon-e2e-extra
getent group "$extra" >/dev/null || groupadd --system "$extra"
id -u "$user" >/dev/null 2>&1 ||
  useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
    --user-group --groups "$extra" "$user"
uid=$(id -u "$user") gid=$(id -g "$user")
user_groups=$(id -G "$user" | tr ' ' '\n' | sort -n | tr '\n' ' ')
root_groups=$(awk '$1 == "Groups:" { $1 = ""; print }' /proc/self/status | tr ' ' '\n' |
  sed '/^$/d' | sort -n | tr '\n' ' ')
IFS=: read -r _ _ _ _ _ home shell < <(getent passwd "$user")

# The kernel makes a process non-dumpable by itself when its credentials change, unless
# fs.suid_dumpable is 1 ("debug"). With 1, only the program's own PR_SET_DUMPABLE keeps its
# user from tracing it - what this test is about. The setting is put back on exit.
suid_dumpable=$(cat /proc/sys/fs/suid_dumpable)
work=$(mktemp -d /tmp/hwmon-e2e.XXXXXX)
pid=""
cleanup() {
  echo "$suid_dumpable" >/proc/sys/fs/suid_dumpable
  exec 3>&- 2>/dev/null || true
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  [ -z "${control:-}" ] || kill "$control" 2>/dev/null || true
  rm -rf "$work"
  userdel "$user" 2>/dev/null || true
  groupdel "$extra" 2>/dev/null || true
}
trap cleanup EXIT
echo 1 >/proc/sys/fs/suid_dumpable || { echo "FAIL: cannot set fs.suid_dumpable"; exit 1; }
chmod 0755 "$work"

# A bus 0 with a host bridge and the monitor at 00:11.4, its window at 0xE800.
config() { # vendor and device bytes as \x escapes, then bytes 0x70-0x74
  printf '%b' "$1"; head -c 108 /dev/zero; printf '%b' "$2"; head -c 139 /dev/zero
}
mkdir -p "$work/devices/0000:00:00.0" "$work/devices/0000:00:11.4"
config '\x86\x80\x37\x12' '\x00\x00\x00\x00\x00' >"$work/devices/0000:00:00.0/config"
config '\x06\x11\x57\x30' '\x01\xe8\x00\x00\x01' >"$work/devices/0000:00:11.4/config"

# The capability-enabled copy, runnable only by the user's group, as the README advises.
install -o root -g "$gid" -m 0750 "$probe" "$work/probe-cap"
if [ "${#emulator[@]}" = 0 ]; then
  setcap cap_sys_admin,cap_sys_rawio+ep "$work/probe-cap"
  cap_start=("$work/probe-cap")
else
  install -o root -g "$gid" -m 0750 "$(command -v "${emulator[0]}")" "$work/emulator-cap"
  setcap cap_sys_admin,cap_sys_rawio+ep "$work/emulator-cap"
  cap_start=("$work/emulator-cap" "${emulator[@]:1}" "$work/probe-cap")
fi
install -m 0755 "$probe" "$work/probe"
plain_start=("${emulator[@]}" "$work/probe")

failures=0
fail() { echo "FAIL ($run): $*"; failures=$((failures + 1)); }

start() { # command...: runs it on a pipe until "ready"
  rm -f "$work/in" && mkfifo "$work/in"
  "$@" <"$work/in" >"$work/out" 2>"$work/err" &
  pid=$!
  exec 3>"$work/in"
  for _ in $(seq 100); do
    grep -q '^ready$' "$work/out" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "never reached the window: $(cat "$work/out" "$work/err")"
  return 1
}

stop() {
  exec 3>&-
  wait "$pid" || fail "ended with $?: $(cat "$work/err")"
  pid=""
}

field() { # name: the value of that line of the probe's /proc status, blanks squeezed
  awk -v key="$1:" '$1 == key { $1 = ""; sub(/^ /, ""); print }' "/proc/$pid/status"
}

expect() { # what, actual, expected
  [ "$2" = "$3" ] || fail "$1 is '$2', expected '$3'"
}

inspect() { # uid, gid, groups, empty bounding set (yes/no), account environment (yes/no)
  expect Uid "$(field Uid)" "$1 $1 $1 $1"
  expect Gid "$(field Gid)" "$2 $2 $2 $2"
  expect Groups "$(field Groups | tr ' ' '\n' | sed '/^$/d' | sort -n | tr '\n' ' ')" "$3"
  for set in CapInh CapPrm CapEff CapAmb; do
    expect "$set" "$(field "$set")" 0000000000000000
  done
  [ "$4" = no ] || expect CapBnd "$(field CapBnd)" 0000000000000000
  expect NoNewPrivs "$(field NoNewPrivs)" 1
  grep -qx 'ports 0xe800 0x48' "$work/out" || fail "port request: $(cat "$work/out")"
  local env; env=$(sed -n 's/^env //p' "$work/out")
  ! grep -qE '^(SUDO_[A-Z_]*|PKEXEC_UID)=' <<<"$env" || fail "elevation variables left: $env"
  if [ "$5" = yes ]; then
    for pair in "HOME=$home" "USER=$user" "LOGNAME=$user" "SHELL=$shell"; do
      grep -qx "$pair" <<<"$env" || fail "environment lacks $pair"
    done
  fi
  local open; open=$(find "/proc/$pid/fd" -lname "$work/devices/*" -printf '%l\n')
  expect "open configuration files" "$open" "$work/devices/0000:00:11.4/config"
}

# Not a function: started in the background, the command's pid must be the probe's own.
as_user=(setpriv --reuid="$uid" --regid="$gid" --init-groups)

expect_no_attach() {
  "${as_user[@]}" "$attempt" "$pid" >"$work/attempt" ||
    fail "traced by its user: $(cat "$work/attempt")"
}

# The control: the same user may trace an ordinary process of its own here, so a refusal
# below is the probe's doing.
run=control
"${as_user[@]}" sleep 60 &
control=$!
sleep 0.2
if "${as_user[@]}" "$attempt" "$control" >/dev/null; then
  fail "this machine forbids tracing; a refusal would prove nothing"
fi
kill "$control"; control=""

run="file capability"
if start "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$home" USER="$user" \
  "${cap_start[@]}" "$work/devices"; then
  # Without CAP_SETPCAP the bounding set stays; no_new_privs keeps any exec from using it.
  inspect "$uid" "$gid" "$user_groups" no no
  expect_no_attach
  stop
fi

run=sudo
if start env -u PKEXEC_UID SUDO_UID="$uid" SUDO_GID="$gid" SUDO_USER="$user" \
  SUDO_COMMAND="$work/probe" HOME=/root USER=root "${plain_start[@]}" "$work/devices"; then
  inspect "$uid" "$gid" "$user_groups" yes yes
  expect_no_attach
  stop
fi

run=pkexec
if start env -u SUDO_UID -u SUDO_GID PKEXEC_UID="$uid" HOME=/root \
  "${plain_start[@]}" "$work/devices"; then
  inspect "$uid" "$gid" "$user_groups" yes yes
  expect_no_attach
  stop
fi

run="plain root"
if start env -u SUDO_UID -u SUDO_GID -u PKEXEC_UID "${plain_start[@]}" "$work/devices"; then
  inspect 0 0 "$root_groups" yes no
  stop
fi

[ "$failures" = 0 ] || exit 1
echo "All four starts dropped everything."
