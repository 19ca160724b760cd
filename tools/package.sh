#!/usr/bin/env bash
# Builds the Debian packages, on a Debian 12 machine as root (or with sudo): installs what
# the builds need, builds dist/hwmonitor_<version>_amd64.deb natively and
# dist/hwmonitor_<version>_i386.deb with the i686 cross compiler, and checks both with lintian
# and the menu files with desktop-file-validate and appstreamcli.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=tools/dependencies.sh
. tools/dependencies.sh
install_dependencies cross "${package_tools[@]}"

desktop-file-validate packaging/*.desktop
appstreamcli validate --no-net packaging/*.metainfo.xml

version=$(dpkg-parsechangelog -S Version)
mkdir -p dist
for arch in amd64 i386; do
  # dpkg-buildpackage writes beside the source tree: build in a copy of it under build-deb/.
  area="build-deb/$arch"
  rm -rf "$area"
  mkdir -p "$area/hwmonitor"
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
      xargs -0 tar -c --no-recursion -f - | tar -x -C "$area/hwmonitor"
  else
    tar -c --exclude='./build*' --exclude=./dist --exclude=./run -f - . |
      tar -x -C "$area/hwmonitor"
  fi
  options=(-b -us -uc)
  build_options="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}"
  environment=()
  if [ "$arch" != "$(dpkg --print-architecture)" ]; then
    # A cross build: its programs cannot be the tests' (those run in tools/test.sh).
    gnu_type=$(dpkg-architecture -a "$arch" -q DEB_HOST_GNU_TYPE 2>/dev/null)
    options+=(-a "$arch" "-Pcross,nocheck")
    build_options+=" nocheck"
    environment=(CC="$gnu_type-gcc" CXX="$gnu_type-g++")
  fi
  (cd "$area/hwmonitor" &&
     env DEB_BUILD_OPTIONS="$build_options" "${environment[@]}" dpkg-buildpackage "${options[@]}")
  cp "$area/hwmonitor_${version}_${arch}.deb" dist/
  # Neither errors nor warnings (experimental tags shown too); the README says so.
  lintian --fail-on error,warning --info --display-experimental "dist/hwmonitor_${version}_${arch}.deb"
done
ls -l dist/hwmonitor_"${version}"_*.deb
