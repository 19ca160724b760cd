#!/usr/bin/env bash
# What the privileged program opens while it still holds its capabilities, from outside:
# the real hwmonitor, as built for the package, installed with its file capabilities and
# started by an unprivileged user whose home and environment are hostile - the toolkit's
# printer preferences, the X authority, the fontconfig files, the input-method and locale
# files are FIFOs (a read would hang with the capabilities held) or links to root-only
# files. Every open is recorded with strace until the capabilities are cleared; anything
# but the loader's system libraries, the program's own /proc entries and the PCI
# configuration files in sysfs fails the test.
# Usage: startup_opens.sh HWMONITOR. Needs root (file capabilities, another user).
set -euo pipefail
program=$1
if [ "$(id -u)" != 0 ]; then
  echo "FAIL: needs root: to set file capabilities and to start the program as another user"
  exit 1
fi
for tool in strace setcap useradd userdel getent flock timeout install; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing"; exit 1; }
done

exec 9<"$0"
flock 9

user=hwmon-opens
work=$(mktemp -d /tmp/hwmon-opens.XXXXXX)
cleanup() {
  rm -rf "$work"
  userdel "$user" 2>/dev/null || true
}
trap cleanup EXIT
chmod 0755 "$work"
id -u "$user" >/dev/null 2>&1 ||
  useradd --system --no-create-home --home-dir "$work/home" \
    --shell /bin/sh --user-group "$user"
gid=$(id -g "$user")

# The copy the package installs: runnable by the group only, with both capabilities, and the
# window module beside it.
install -o root -g "$gid" -m 0750 "$program" "$work/hwmonitor"
setcap cap_sys_admin,cap_sys_rawio+ep "$work/hwmonitor"
install -o root -g root -m 0644 "$(dirname "$program")/hwmonitor-window.so" "$work/"

# The hostile home, all of it the user's own doing.
home=$work/home
secret=$work/secret
echo "root only" >"$secret" && chmod 0600 "$secret"
mkdir -p "$home/.fltk/fltk.org" "$home/.config/fontconfig" "$home/.local/share/fonts" \
  "$home/locale/C.UTF-8/LC_MESSAGES" "$home/work"
mkfifo "$home/.fltk/fltk.org/printers.prefs" "$home/.fltk/fltk.org/fltk.prefs" \
  "$home/.Xauthority" "$home/.XCompose" "$home/.Xdefaults" \
  "$home/.config/fontconfig/fonts.conf" "$home/.fonts.conf" "$home/work/hmhard.dat"
ln -s "$secret" "$home/xauthority"
ln -s "$secret" "$home/fonts.conf"
ln -s "$secret" "$home/locale/C.UTF-8/LC_CTYPE"
ln -s "$secret" "$home/locale/locale-archive"
ln -s "$secret" "$home/work/user.dat"
chown -R -h "$user:$gid" "$home"

# strace runs as root and starts the program as the user (-u): a tracer without privilege
# would make the kernel start it without its capabilities, and prove nothing. The hostile
# environment goes to the program only (-E), not to strace, which runs as root.
environment=(PATH=/usr/bin:/bin HOME="$home" USER="$user" LOGNAME="$user" DISPLAY=:0
  XAUTHORITY="$home/xauthority" FONTCONFIG_FILE="$home/fonts.conf"
  FONTCONFIG_PATH="$home/.config/fontconfig" XCOMPOSEFILE="$home/.XCompose"
  XENVIRONMENT="$home/.Xdefaults" LOCPATH="$home/locale" LC_ALL=C.UTF-8
  LD_LIBRARY_PATH="$home" LD_PRELOAD="$home/fonts.conf")

failures=0 run=""
fail() { echo "FAIL ($run): $*"; failures=$((failures + 1)); }

# Everything the program may open from its exec up to the drop.
allowed() { # path
  case $1 in
    /etc/ld.so.cache | /etc/ld.so.preload) return 0 ;;
    /lib/*.so* | /lib64/*.so* | /usr/lib/*.so* | /lib32/*.so* | /usr/lib32/*.so*) return 0 ;;
    /proc/self/*) return 0 ;;
    /sys/bus/pci/devices/0000:00:[0-1][0-9a-f].[0-7]/config) return 0 ;;
  esac
  return 1
}

check_start() { # what the start needs before the drop (hardware|nothing), arguments...
  local needs=$1; shift
  local trace=$work/trace
  rm -f "$trace"
  (
    cd "$home/work"
    timeout -k 5 10 env -i strace -f -qq -u "$user" -o "$trace" \
      "${environment[@]/#/-E}" \
      -e trace=open,openat,openat2,creat,execve,capget,capset "$work/hwmonitor" "$@" \
      >"$work/out" 2>&1 </dev/null
  ) || true
  # Without a drop in the trace (the program hung or ended first), all of it counts.
  local drop before first path opens=0
  drop=$(grep -m1 -n 'capset(.*effective=0, permitted=0, inheritable=0}) = 0' "$trace" || true)
  drop=${drop%%:*}
  before=$(wc -l <"$trace")
  [ -z "$drop" ] || before=$((drop - 1))
  # Read from a file of its own: under pipefail, `head | grep -q` fails whenever grep stops
  # early and head gets SIGPIPE.
  head -n "$before" "$trace" >"$work/privileged"
  if [ -n "$drop" ]; then
    # The start must really have been privileged, or the trace proves nothing.
    first=$(grep -m1 'capget(' "$work/privileged" || true)
    [[ $first == *effective=*CAP_SYS_ADMIN* ]] ||
      fail "the program did not start with its capabilities: ${first:-no capget}"
  else
    fail "the capabilities were never dropped (the program hung or ended first)"
  fi
  while IFS= read -r path; do
    opens=$((opens + 1))
    allowed "$path" || fail "opened before the drop: $path"
  done < <(sed -n -E 's/^[0-9]+ +(open|openat|openat2|creat)\((AT_FDCWD, )?"([^"]*)".*/\3/p' \
    "$work/privileged")
  # The program's own opens must be in it, or the pattern above has gone stale.
  if [ -n "$drop" ] && [ "$needs" = hardware ]; then
    grep -q '"/sys/bus/pci/devices/' "$work/privileged" ||
      fail "no PCI configuration file opened before the drop: the trace is not understood"
  fi
  # The window is loaded only after the drop, from beside the program.
  if [ -n "$drop" ] && [ "$run" = window ]; then
    tail -n "+$drop" "$trace" | grep -q "\"$work/hwmonitor-window.so\"" ||
      fail "the window module was not opened after the drop"
  fi
  if [ "$failures" != 0 ]; then
    echo "--- trace up to the drop (PCI files left out):"
    grep -v '"/sys/bus/pci/devices/' "$work/privileged" || true
    exit 1
  fi
  echo "$run: before the drop only the allowed files were opened ($opens opens)."
}

# The window, the print mode (the same start), and the help, which needs no hardware.
run="window"; check_start hardware
run="--print"; check_start hardware --print
run="--help"; check_start nothing --help
