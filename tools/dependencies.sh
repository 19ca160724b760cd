# shellcheck shell=bash
# What the scripts install, sourced by tools/test.sh, tools/package.sh and tools/run-demo.sh.
# The build dependencies, those of the tests and tools included (marked <!nocheck>), are
# listed once, in debian/control, and installed from there with apt-get build-dep; for the
# i686 cross build, with -a i386. The lists below hold only what no build needs.

# Running the tests: a virtual X server for the window tests (xauth is what xvfb-run needs);
# python3 to check the generated tables; locales to make a locale with a decimal comma;
# libcap2-bin and strace for the privileged start; clang with its runtime for fuzzing;
# clang-format and shellcheck for the source checks; the node exporter that reads the print
# mode's metrics, and systemd-analyze for the units that run it; qemu-user, which runs the i686
# tests on an emulated processor without SSE; x11-utils (xwininfo) to see the programs' windows;
# qemu-system-x86 and cpio for the emulated old PC of tools/test-i386-machine.sh; openbox, a
# real window manager whose title bars the message boxes must fit.
# shellcheck disable=SC2034 # used by the scripts that source this file
test_tools=(xvfb xauth python3 locales libcap2-bin strace clang libclang-rt-14-dev
            clang-format shellcheck prometheus-node-exporter systemd qemu-user x11-utils
            qemu-system-x86 cpio openbox)
# Checking the packages: their lintian, the menu entries and the AppStream data.
# shellcheck disable=SC2034
package_tools=(lintian desktop-file-utils appstream)

# install_dependencies native|cross [PACKAGE...]: the build dependencies (for i386 as well
# with cross) and the packages named. Does nothing where there is no apt-get (not Debian).
install_dependencies() {
  local cross=0
  [ "$1" = cross ] && cross=1
  shift
  command -v apt-get >/dev/null || return 0
  local sudo=""
  [ "$(id -u)" = 0 ] || sudo="sudo"
  if [ "$cross" = 1 ]; then
    $sudo dpkg --add-architecture i386
  fi
  $sudo apt-get update
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get build-dep -y --no-install-recommends ./
  if [ "$cross" = 1 ]; then
    # The i386 libraries, and the cross compiler that cmake/i686-linux-gnu.cmake names.
    $sudo apt-get build-dep -y --no-install-recommends -a i386 ./
    $sudo apt-get install -y --no-install-recommends g++-i686-linux-gnu
  fi
  if [ "$#" -gt 0 ]; then
    $sudo apt-get install -y --no-install-recommends "$@"
  fi
}
