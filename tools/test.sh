#!/usr/bin/env bash
# Installs what the build needs (on Debian, as root), then configures, builds and runs every
# test three times: a normal build, the same for i686 without SSE (the x87 FPU of the PCs that
# carry the chip; cross-built with Debian's i386 packages, run on this x86-64 kernel) and an
# AddressSanitizer + UndefinedBehaviorSanitizer build; then builds the Debian packages for both
# architectures and tests them installed (tools/package.sh, tools/test-package.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

# The X libraries' -dev packages: the programs link the toolkit's static archive. locales:
# the tests compile a locale whose decimal separator is a comma.
packages=(g++ cmake ninja-build libfltk1.3-dev libpng-dev libgtest-dev libbenchmark-dev
          libxtst-dev xvfb xauth clang libclang-rt-14-dev libcap2-bin python3 locales strace
          libxrender-dev libxcursor-dev libxfixes-dev libxext-dev libxft-dev libfontconfig-dev
          libxinerama-dev
          g++-i686-linux-gnu libfltk1.3-dev:i386 libpng-dev:i386 libgtest-dev:i386
          libbenchmark-dev:i386 libxtst-dev:i386 libxrender-dev:i386 libxcursor-dev:i386
          libxfixes-dev:i386 libxext-dev:i386 libxft-dev:i386 libfontconfig-dev:i386
          libxinerama-dev:i386)
if command -v apt-get >/dev/null; then
  sudo=""; [ "$(id -u)" = 0 ] || sudo="sudo"
  $sudo dpkg --add-architecture i386
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${packages[@]}"
fi

run_build() { # name, extra cmake arguments...
  local dir="build-ci-$1"; shift
  cmake -S . -B "$dir" -G Ninja -DHWMON_WERROR=ON "$@"
  cmake --build "$dir"
  xvfb-run -n 80 -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
}

run_build normal -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_build i686 -DCMAKE_BUILD_TYPE=RelWithDebInfo --toolchain cmake/i686-linux-gnu.cmake
ASAN_OPTIONS=halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  run_build sanitize -DCMAKE_BUILD_TYPE=Debug -DHWMON_SANITIZE=ON -DHWMON_BUILD_BENCH=OFF

tools/fuzz.sh 60

bash tools/package.sh
bash tools/test-package.sh
echo "All tests passed."
