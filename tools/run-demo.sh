#!/usr/bin/env bash
# The demo in one command, on a fresh Debian 12 machine: installs what the build needs (as
# root through apt-get, with sudo otherwise), builds hwmonitor-demo in build-demo/, prepares
# the working directory run/ with the sample board description and factory settings, and
# starts the demo there. Settings saved with "Update and Save" land in run/user.dat and are
# kept from one run to the next.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake ninja-build libfltk1.3-dev libpng-dev libgtest-dev libbenchmark-dev
          libxtst-dev xvfb xauth libxrender-dev libxcursor-dev libxfixes-dev libxext-dev
          libxft-dev libfontconfig-dev libxinerama-dev)
if command -v apt-get >/dev/null; then
  missing=()
  for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    sudo=""; [ "$(id -u)" = 0 ] || sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  fi
fi

cmake -S . -B build-demo -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-demo --target hwmonitor-demo

# The program finds its three files in its working directory.
mkdir -p run
cp examples/hmhard.dat examples/default.dat run/

if [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
Built build-demo/ui/hwmonitor-demo and prepared run/, but there is no display to open the
window on ($DISPLAY is empty). Run this command in a terminal of your desktop session, or
on a virtual screen:
    xvfb-run -a -s "-screen 0 1280x1024x24" bash tools/run-demo.sh
MSG
  exit 1
fi
cd run
echo "Starting hwmonitor-demo in $(pwd); close its window to end it."
exec ../build-demo/ui/hwmonitor-demo
