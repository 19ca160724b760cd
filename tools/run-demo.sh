#!/usr/bin/env bash
# The demo in one command, on a fresh Debian 12 machine: installs what the build needs (as
# root through apt-get, with sudo otherwise), builds hwmonitor-demo in build-demo/, prepares
# the working directory run/ with the sample board description and factory settings, and
# starts the demo there. Settings saved with "Update and Save" land in run/user.dat and are
# kept from one run to the next.
set -euo pipefail
cd "$(dirname "$0")/.."

# The build dependencies (debian/control), installed only when some are missing: a desktop
# user then needs no root at all.
# shellcheck source=tools/dependencies.sh
. tools/dependencies.sh
if command -v apt-get >/dev/null && apt-get -s build-dep ./ 2>/dev/null | grep -q '^Inst '; then
  install_dependencies native
fi

cmake -S . -B build-demo -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-demo --target hwmonitor-demo

# The program finds its three files in its working directory.
mkdir -p run
cp examples/hmhard.dat examples/default.dat run/

if [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
Built build-demo/programs/hwmonitor-demo and prepared run/, but there is no display to open the
window on ($DISPLAY is empty). Run this command in a terminal of your desktop session, or
on a virtual screen:
    xvfb-run -a -s "-screen 0 1280x1024x24" bash tools/run-demo.sh
MSG
  exit 1
fi
cd run
echo "Starting hwmonitor-demo in $(pwd); close its window to end it."
exec ../build-demo/programs/hwmonitor-demo
