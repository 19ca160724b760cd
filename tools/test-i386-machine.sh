#!/usr/bin/env bash
# The real start on an old PC, emulated: Debian's 686 kernel boots in qemu-system-i386 on a
# Pentium II (no SSE, no KVM) from an initramfs made here out of Debian's packages
# (busybox-static, libcap2-bin) and the i686 hwmonitor of BUILD_DIR with the shared objects it
# links. The guest's init (tools/i386-machine/init) runs the real "hwmonitor --print":
#   - the guest PC has no monitoring function: as root, and as an unprivileged user through
#     the file capabilities (set inside the guest: an initramfs keeps no extended attributes);
#   - with the monitor presented inside the guest (a copy of a bus-0 function's folder whose
#     configuration says 1106:3057, window base 0xE800 and the enable bit, bind-mounted over
#     the real one): the scan, ioperm on the window, the board check reading register 0x40 as
#     0xFF and the nine values read from the real ports, the drop seen in /proc, both ways;
#   - unprivileged without the capability: the refusal.
# tools/i386-machine/check.py compares what the guest wrote to its serial console with values
# worked out exactly for raw 0xFF and the board file used; any mismatch fails the test.
# Usage: tools/test-i386-machine.sh [BUILD_DIR]
#   BUILD_DIR: an i686 build (default build-i686-machine); configured here if it is not one yet.
# Needs what tools/test.sh installs (the i686 cross build, qemu-system-x86, cpio, python3);
# the kernel and the guest's packages are fetched with apt-get download into BUILD_DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-i686-machine}
started=$(date +%s)

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    --toolchain cmake/i686-linux-gnu.cmake -DHWMON_BUILD_TESTS=OFF -DHWMON_BUILD_BENCH=OFF
fi
cmake --build "$build" --target hwmonitor
program="$build/programs/hwmonitor"

# The guest's packages, fetched once per build folder (one apt client at a time on a machine).
debs="$build/i386-machine-debs"
mkdir -p "$debs"
kernel=$(apt-cache depends linux-image-686:i386 | awk '$1 == "Depends:" { print $2; exit }')
[ -n "$kernel" ] || { echo "FAIL: no linux-image-686:i386 in the package lists"; exit 1; }
for package in "$kernel" busybox-static:i386 libcap2-bin:i386 libcap2:i386; do
  if ! compgen -G "$debs/${package%:i386}_*_i386.deb" >/dev/null; then
    (cd "$debs" && flock /tmp/hwmon-system.lock apt-get download "$package")
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/hwmon-i386-machine.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/packages"
for deb in "$debs"/*.deb; do
  case "$deb" in
    */linux-image-*) # of the kernel's package only the kernel: its modules are not needed
      dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$work/packages" --wildcards './boot/vmlinuz-*' ;;
    *) dpkg-deb -x "$deb" "$work/packages" ;;
  esac
done
vmlinuz=$(echo "$work"/packages/boot/vmlinuz-*)

# The initramfs: busybox, setcap and getcap, the program, the shared objects these link (and
# the dynamic loader), an account "monitor" in the group hwmonitor, and its working folder
# with the example board file and the factory settings as its settings.
root="$work/root"
mkdir -p "$root"/{bin,sbin,lib,etc,proc,sys,dev,run,home/monitor,usr/bin,usr/libexec/hwmonitor}
cp "$work/packages/bin/busybox" "$root/bin/"
cp "$work/packages/sbin/setcap" "$work/packages/sbin/getcap" "$root/sbin/"
cp "$program" "$root/usr/libexec/hwmonitor/hwmonitor"
install -m 0755 tools/i386-machine/init "$root/init"
cp examples/hmhard.dat "$root/home/monitor/"
cp examples/default.dat "$root/home/monitor/user.dat"
printf 'root:x:0:0:root:/root:/bin/sh\nmonitor:x:1000:1000:monitor:/home/monitor:/bin/sh\n' \
  >"$root/etc/passwd"
printf 'root:x:0:\nmonitor:x:1000:\nhwmonitor:x:999:monitor\n' >"$root/etc/group"
echo /bin/sh >"$root/etc/shells"

library_dirs=("$work/packages/lib/i386-linux-gnu" /lib/i386-linux-gnu /usr/lib/i386-linux-gnu)
copy_needed() { # ELF file: copies the shared objects it needs, and theirs, into lib/
  local name dir
  for name in $(i686-linux-gnu-readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    [ ! -e "$root/lib/$name" ] || continue
    for dir in "${library_dirs[@]}"; do
      if [ -e "$dir/$name" ]; then
        cp -L "$dir/$name" "$root/lib/$name"
        copy_needed "$root/lib/$name"
        continue 2
      fi
    done
    echo "FAIL: $name, needed by $1, not found"
    exit 1
  done
}
for elf in "$root/usr/libexec/hwmonitor/hwmonitor" "$root/sbin/setcap" "$root/sbin/getcap"; do
  copy_needed "$elf"
done
interpreter=$(i686-linux-gnu-readelf -l "$program" | sed -n 's/.*interpreter: \(.*\)\]/\1/p')
cp -L "$interpreter" "$root$interpreter"
(cd "$root" && find . | cpio -o -H newc --quiet | gzip -1) >"$work/initrd.gz"

# The emulated time is bounded by the guest's own powering off; the timeout only catches a
# guest that hangs.
booted=$(date +%s)
timeout 300 qemu-system-i386 -cpu pentium2 -m 256 -nographic -no-reboot -net none \
  -kernel "$vmlinuz" -initrd "$work/initrd.gz" -append "console=ttyS0 quiet panic=-1" \
  </dev/null >"$work/console" 2>&1 || true
finished=$(date +%s)
tr -d '\r' <"$work/console" | grep '^@@ ' >"$work/facts" || true

echo "Guest: booted and powered off in $((finished - booted)) s;" \
  "the whole test took $((finished - started)) s."
if ! python3 tools/i386-machine/check.py examples/hmhard.dat examples/default.dat "$work/facts"; then
  echo "--- the guest's console:"
  tr -d '\r' <"$work/console" | tail -n 80
  exit 1
fi
