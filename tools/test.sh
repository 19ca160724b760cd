#!/usr/bin/env bash
# Installs what the build needs (on Debian, as root), checks the formatting and every shell
# script, then configures, builds and runs every test three times: a normal build, the same
# for i686 without SSE (the x87 FPU of the PCs that carry the chip; cross-built with Debian's
# i386 packages, every test run on an emulated Pentium II) and an AddressSanitizer +
# UndefinedBehaviorSanitizer build; boots that i686 hwmonitor on Debian's 32-bit kernel in an
# emulated Pentium II PC (tools/test-i386-machine.sh); then builds the Debian packages for
# both architectures and tests them installed (tools/package.sh, tools/test-package.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=tools/dependencies.sh
. tools/dependencies.sh
install_dependencies cross "${test_tools[@]}" "${package_tools[@]}"

# The sources as the project writes them: formatted with the root .clang-format, and every
# shell script (by name or by its first line) free of shellcheck findings.
sources=()
scripts=()
while IFS= read -r -d '' file; do
  case "$file" in
    *.cpp | *.h) sources+=("$file") ;;
    *.sh) scripts+=("$file") ;;
    *) if head -n 1 "$file" | grep -qE '^#!.*[/ ](ba|da)?sh( |$)'; then scripts+=("$file"); fi ;;
  esac
done < <(find . \( -path './build*' -o -path ./.git -o -path ./dist -o -path ./run \) -prune -o \
           -type f -print0)
clang-format --dry-run -Werror "${sources[@]}"
shellcheck -x "${scripts[@]}"

run_build() { # name, extra cmake arguments...
  local dir="build-ci-$1"; shift
  cmake -S . -B "$dir" -G Ninja -DHWMON_WERROR=ON "$@"
  cmake --build "$dir"
  xvfb-run -n 80 -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
}

run_build normal -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_build i686 -DCMAKE_BUILD_TYPE=RelWithDebInfo --toolchain cmake/i686-linux-gnu.cmake
bash tools/test-i386-machine.sh build-ci-i686
ASAN_OPTIONS=halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  run_build sanitize -DCMAKE_BUILD_TYPE=Debug -DHWMON_SANITIZE=ON -DHWMON_BUILD_BENCH=OFF

tools/fuzz.sh 60

bash tools/package.sh
bash tools/test-package.sh
echo "All tests passed."
