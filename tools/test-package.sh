#!/usr/bin/env bash
# Tests the packages that tools/package.sh wrote to dist/, on this machine, as root: for each
# architecture it installs the package, checks the group, mode and capabilities of the
# monitor, starts the demo from its menu entry's Exec line as an unprivileged user with a
# fresh home under Xvfb, saves with "Update and Save" (Alt+S) and finds user.dat in the
# demo's folder; it runs /usr/bin/hwmonitor as a user outside the group, then inside it
# but not logged in again, then logged in again, without and with hmhard.dat (this machine
# has no monitoring function), and the monitor itself; then it removes the package and checks
# that nothing of it is left but the users' folders and its system group.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive

[ "$(id -u)" = 0 ] || { echo "run this as root: it installs and removes packages" >&2; exit 1; }
if command -v apt-get >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    xvfb xdotool x11-utils util-linux libcap2-bin file adduser strace >/dev/null
fi

if dpkg-query -W -f='${db:Status-Abbrev}' hwmonitor 2>/dev/null | grep -q '^.[^n]'; then
  echo "hwmonitor is installed here: remove it first (this test installs and removes it)" >&2
  exit 1
fi
version=$(dpkg-parsechangelog -S Version)
user=hwmon-pkgtest
work=$(mktemp -d /tmp/hwmon-pkgtest.XXXXXX)
chmod 0755 "$work"
xvfb_pid=""
group_was_there=$(getent group hwmonitor >/dev/null && echo yes || echo no)
cleanup() {
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  if dpkg-query -W -f='${Status}' hwmonitor 2>/dev/null | grep -q installed; then
    dpkg --purge hwmonitor >/dev/null || true
  fi
  userdel "$user" 2>/dev/null || true
  # The package leaves its group; this test's installs made it, so it goes again.
  [ "$group_was_there" = yes ] || delgroup --system --quiet hwmonitor 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Everything a package may leave: files outside the places that change on their own, the
# group database, and dpkg's record of the package.
snapshot() {
  find /usr /etc /opt /srv /var/lib /var/backups -xdev \
    \( -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/lib/systemd \) -prune -o \
    -print 2>/dev/null | sort
  # The group stays after removal by design; checked on its own below.
  grep -hv '^hwmonitor:' /etc/group /etc/gshadow
  find /var/lib/dpkg/info -maxdepth 1 -name 'hwmonitor[.:]*' -printf '%f
' | sort
  dpkg-query -W -f='${db:Status-Abbrev}\n' hwmonitor 2>/dev/null || true
}

# Runs a command as the test user: a session with the groups the database gives it (a new
# login), or with `--clear-groups` the groups it had before (an old login).
as_user() { # home, groups option, command...
  local home=$1 groups=$2; shift 2
  setpriv --reuid="$user" --regid=nogroup "$groups" \
    env -i HOME="$home" PATH=/usr/bin:/bin DISPLAY="${display:-}" "$@"
}

wait_for_window() { # name pattern; prints the window id
  for _ in $(seq 100); do
    local id
    id=$(DISPLAY=$display xdotool search --name "$1" 2>/dev/null | head -n1) || true
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.2
  done
  return 1
}

wait_for_exit() { # pid; sets `status`
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || { status=0; wait "$1" || status=$?; return 0; }
    sleep 0.1
  done
  kill "$1"; fail "process $1 did not end"
}

press() { # window, keys...
  local window=$1; shift
  DISPLAY=$display xdotool windowfocus --sync "$window" key "$@"
}

useradd --no-create-home --no-user-group --gid nogroup --shell /usr/sbin/nologin "$user"
exec 3>"$work/xvfb.display"
Xvfb -displayfd 3 -ac -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$work/xvfb.display" ] && break; sleep 0.1; done
display=":$(cat "$work/xvfb.display")"

test_arch() {
  local arch=$1
  local deb="dist/hwmonitor_${version}_${arch}.deb"
  [ -f "$deb" ] || fail "$deb is missing: run tools/package.sh first"
  echo "== $deb"
  # What the package depends on is installed beforehand and stays: the snapshot must see
  # only the package itself, taken before it was ever installed.
  local dependencies
  dependencies=$(apt-get install --simulate --no-install-recommends "./$deb" 2>/dev/null |
                   awk '/^Inst / && $2 !~ /^hwmonitor(:|$)/ { print $2 }')
  # shellcheck disable=SC2086 # one word a package
  [ -z "$dependencies" ] ||
    apt-get install -y --no-install-recommends $dependencies >>"$work/apt.log" 2>&1
  snapshot >"$work/before"

  apt-get install -y --no-install-recommends "./$deb" >>"$work/apt.log" 2>&1
  local program=/usr/libexec/hwmonitor/hwmonitor
  [ "$(stat -c '%U:%G %a' $program)" = "root:hwmonitor 750" ] ||
    fail "$program is $(stat -c '%U:%G %a' $program)"
  [ "$(getcap $program)" = "$program cap_sys_rawio,cap_sys_admin=ep" ] || fail "$(getcap $program)"
  local gid; gid=$(getent group hwmonitor | cut -d: -f3)
  # The packaged monitor, through its file capabilities, opens nothing of the user's before
  # it drops them.
  bash tests/ui/startup_opens.sh "$program" >"$work/opens.log" 2>&1 ||
    fail "the packaged monitor: $(cat "$work/opens.log")"
  file -L /usr/bin/hwmonitor-demo | grep -q "$([ "$arch" = i386 ] && echo 80386 || echo x86-64)" ||
    fail "wrong architecture: $(file -L /usr/bin/hwmonitor-demo)"

  # The demo from its menu entry, in a fresh home.
  local home="$work/home-$arch"
  mkdir -m 0700 "$home" && chown "$user" "$home"
  local exec_line
  exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/hwmonitor-demo.desktop)
  as_user "$home" --init-groups sh -c "exec $exec_line" &
  local demo=$!
  local window
  window=$(wait_for_window "^Hardware Monitoring System - Demo on a simulated board$") ||
    fail "the demo's window did not open"
  DISPLAY=$display xprop -id "$window" WM_CLASS | grep -q '"hwmonitor-demo", "Hwmonitor-demo"' ||
    fail "window class: $(DISPLAY=$display xprop -id "$window" WM_CLASS)"
  local folder="$home/.config/hwmonitor-demo"
  [ "$(stat -c %a "$folder")" = 700 ] || fail "$folder is not private"
  cmp "$folder/hmhard.dat" /usr/share/hwmonitor/hmhard.dat || fail "hmhard.dat not seeded"
  cmp "$folder/default.dat" /usr/share/hwmonitor/default.dat || fail "default.dat not seeded"
  [ ! -e "$folder/user.dat" ] || fail "user.dat before saving"
  press "$window" alt+s
  for _ in $(seq 50); do [ -s "$folder/user.dat" ] && break; sleep 0.1; done
  [ -s "$folder/user.dat" ] || fail "Update and Save wrote no $folder/user.dat"
  [ "$(stat -c %U "$folder/user.dat")" = "$user" ] || fail "user.dat does not belong to the user"
  press "$window" Escape
  wait_for_exit "$demo"
  [ "$status" = 0 ] || fail "the demo ended with $status"

  # Print mode from the installed programs: every check of the build tree's, the real
  # program refusing as there is no monitor here; the metrics units as installed, disabled.
  bash tests/print/print_programs.sh /usr/libexec/hwmonitor/hwmonitor-demo \
    /usr/libexec/hwmonitor/hwmonitor /usr/share/doc/hwmonitor/examples >/dev/null ||
    fail "print mode of the installed programs"
  bash tests/print/metrics_units.sh /lib/systemd/system >/dev/null || fail "installed units"
  [ "$(systemctl --root=/ is-enabled hwmonitor-metrics.timer 2>/dev/null || true)" = disabled ] ||
    fail "the metrics timer is not disabled: $(systemctl --root=/ is-enabled hwmonitor-metrics.timer 2>&1)"
  [ -d /etc/hwmonitor ] || fail "no /etc/hwmonitor"
  # Through the launcher, with a display there: the demo prints; the real program, for a
  # user outside the group, says why on standard error only (a box would hang until the
  # timeout), with the print mode's status.
  local status=0 out
  out=$(as_user "$home" --init-groups timeout 20 /usr/bin/hwmonitor-demo --print 2>&1) || status=$?
  { [ "$status" = 0 ] && [ "$(wc -l <<<"$out")" = 9 ]; } || fail "launcher --print: $status $out"
  status=0
  out=$(as_user "$home" --init-groups timeout 20 /usr/bin/hwmonitor --print 2>&1) || status=$?
  { [ "$status" = 3 ] && grep -qF "sudo adduser $user hwmonitor" <<<"$out"; } ||
    fail "launcher --print outside the group: $status $out"
  status=0
  out=$(as_user "$home" --init-groups /usr/bin/hwmonitor --frobnicate 2>&1) || status=$?
  { [ "$status" = 3 ] && grep -qF "unrecognized option '--frobnicate'" <<<"$out"; } ||
    fail "launcher usage error: $status $out"

  # The real program as a user outside the group: a clear message, from a shell and in a box.
  status=0
  out=$(as_user "$home" --init-groups env DISPLAY= /usr/bin/hwmonitor 2>&1) || status=$?
  [ "$status" = 1 ] || fail "outside the group: exit status $status"
  grep -qF "sudo adduser $user hwmonitor" <<<"$out" || fail "no remedy naming the user in: $out"
  as_user "$home" --init-groups /usr/bin/hwmonitor 2>/dev/null &
  local launcher=$!
  window=$(wait_for_window "^Hardware Monitor$") || fail "no box for a user outside the group"
  press "$window" Return
  wait_for_exit "$launcher"
  [ "$status" = 1 ] || fail "the box's launcher ended with $status"

  # In the group, but in a session that began before.
  adduser --quiet "$user" hwmonitor
  status=0
  out=$(as_user "$home" --clear-groups env DISPLAY= /usr/bin/hwmonitor 2>&1) || status=$?
  { [ "$status" = 1 ] && grep -q "Log out and in again" <<<"$out"; } || fail "old session: $status $out"

  # A new session: no board description yet, so the launcher says where it goes.
  status=0
  out=$(as_user "$home" --init-groups env DISPLAY= /usr/bin/hwmonitor 2>&1) || status=$?
  [ "$status" = 1 ] || fail "without hmhard.dat: exit status $status"
  { grep -qF "$home/.config/hwmonitor/hmhard.dat" <<<"$out" &&
    grep -qF /usr/share/doc/hwmonitor/examples/hmhard.dat <<<"$out"; } || fail "no directions: $out"
  [ -f "$home/.config/hwmonitor/default.dat" ] || fail "default.dat not seeded"

  # With one, the launcher looks for the monitoring function; this machine has none, so it
  # says so, in a box and on standard error, instead of starting the monitor.
  cp /usr/share/doc/hwmonitor/examples/hmhard.dat "$home/.config/hwmonitor/"
  status=0
  out=$(as_user "$home" --init-groups env DISPLAY= /usr/bin/hwmonitor 2>&1) || status=$?
  [ "$status" = 1 ] || fail "without the monitoring function: exit status $status"
  { grep -qF "no hardware-monitoring function 1106:3057 on this PC" <<<"$out" &&
    grep -qF "simulated board" <<<"$out"; } || fail "no word of the missing function: $out"
  as_user "$home" --init-groups /usr/bin/hwmonitor 2>/dev/null &
  launcher=$!
  window=$(wait_for_window "^Hardware Monitor$") || fail "no box for the missing function"
  press "$window" Return
  wait_for_exit "$launcher"
  [ "$status" = 1 ] || fail "the box's launcher ended with $status"

  # The monitor itself, started in its folder as the launcher would, runs with its
  # capabilities (without them it could not read the PCI configuration it needs and would say
  # so) and shows one of its start-up boxes.
  as_user "$home" --init-groups sh -c \
    "cd ~/.config/hwmonitor && exec /usr/libexec/hwmonitor/hwmonitor" 2>"$work/monitor.err" &
  local monitor=$!
  window=$(wait_for_window "^Hardware Monitor$") || fail "the monitor showed nothing"
  DISPLAY=$display xprop -id "$window" WM_CLASS | grep -q '"hwmonitor", "Hwmonitor"' ||
    fail "window class: $(DISPLAY=$display xprop -id "$window" WM_CLASS)"
  press "$window" Return
  wait_for_exit "$monitor"
  [ "$status" = 0 ] || fail "the monitor ended with $status: $(cat "$work/monitor.err")"
  gpasswd --delete "$user" hwmonitor >/dev/null

  # A removal keeps only dpkg's record of the package and the script that, on purge, clears
  # what systemd recorded for the metrics timer; the purge then leaves nothing.
  apt-get remove -y hwmonitor >>"$work/apt.log" 2>&1
  snapshot | grep -vxE 'hwmonitor\.(list|postrm)|rc ' >"$work/after" || true
  diff -u "$work/before" "$work/after" || fail "removing the package left the lines above"
  [ "$(dpkg-query -W -f='${db:Status-Abbrev}' hwmonitor 2>/dev/null)" = "rc " ] ||
    fail "after removal dpkg does not keep the package for its purge"
  dpkg --purge hwmonitor >>"$work/apt.log" 2>&1
  snapshot >"$work/after"
  diff -u "$work/before" "$work/after" || fail "purging the package left the lines above"
  # The group stays with its number, so nothing still owned by it changes hands.
  [ "$(getent group hwmonitor | cut -d: -f3)" = "$gid" ] ||
    fail "removing the package took the group $gid: $(getent group hwmonitor || echo gone)"
  [ -s "$folder/user.dat" ] || fail "removing the package touched the user's folder"
  echo "   $arch: installed, demo saved from its menu entry, access messages, removed cleanly"
}

test_arch amd64
test_arch i386
echo "Package tests passed."
