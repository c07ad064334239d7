#!/bin/sh
# Builds tinymeadow_<version>_<arch>.deb with Debian's own tools: dpkg-buildpackage runs
# debian/rules (debhelper and the CMake build) in a clean copy of the source under
# $BUILD/deb/src, so that its by-products (.changes, .buildinfo, the debug symbols) land in
# $BUILD/deb and not beside this folder. The package is copied here; the log is $BUILD/deb/build.log.
set -eu

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-build}"
case "$build" in
  /*) ;;
  *) build="$here/$build";;
esac
out="$build/deb"
jobs="${JOBS:-2}"

rm -rf "$out"
mkdir -p "$out/src"
# The source without the version-control folder and the build trees.
tar -C "$here" --exclude=./.git --exclude='./build*' --exclude='./*.deb' -cf - . | tar -C "$out/src" -xf -

echo "make deb: building the package (dpkg-buildpackage; log in $out/build.log)"
if ! (cd "$out/src" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -b -us -uc) >"$out/build.log" 2>&1; then
  tail -n 20 "$out/build.log" >&2
  echo "make deb: the package build failed; the whole log is $out/build.log" >&2
  exit 1
fi
for deb in "$out"/tinymeadow_*.deb; do
  cp "$deb" "$here/"
  echo "make deb: built $(basename "$deb"); install it with: sudo apt install ./$(basename "$deb")"
done
